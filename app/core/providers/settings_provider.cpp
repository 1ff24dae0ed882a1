#include "providers/settings_provider.h"

#include "services/account/storage_service.h"

#include <QPointer>
#include <QStringList>

namespace morva {

namespace {

const QStringList kSupportedLanguages = {QStringLiteral("tr"), QStringLiteral("ru"),
                                         QStringLiteral("en")};
const QStringList kStoredOnlyFlags = {QStringLiteral("auto_connect"), QStringLiteral("split_tunneling"),
                                      QStringLiteral("biometric_auth")};

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

bool isBoolean(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool;
}

enum class Expected { text, boolean };

void requireType(const QString &key, const QVariant &value, Expected expected)
{
    const bool matches = expected == Expected::text ? isText(value) : isBoolean(value);
    if (!matches)
        throw SettingValueError(QStringLiteral("setting %1 must be %2")
                                    .arg(key, expected == Expected::text ? QStringLiteral("text")
                                                                         : QStringLiteral("a boolean"))
                                    .toStdString());
}

} // namespace

SettingsProvider::SettingsProvider(StorageService &storage, QLocale systemLocale, QObject *parent)
    : QObject(parent), m_storage(storage), m_systemLocale(std::move(systemLocale))
{
}

QString SettingsProvider::resolveSupportedLanguage(const std::optional<QString> &code)
{
    if (code && kSupportedLanguages.contains(*code))
        return *code;
    return QStringLiteral("en");
}

std::optional<QLocale> SettingsProvider::locale() const
{
    if (!m_languageChosen)
        return std::nullopt;
    return QLocale(m_language);
}

bool SettingsProvider::canSave() const
{
    return !m_storage.preferencesReadFailure().has_value();
}

QCoro::Task<void> SettingsProvider::load()
{
    QPointer<SettingsProvider> self(this);
    try {
        co_await m_storage.init();
        if (!self)
            co_return;

        const QVariant stored = co_await m_storage.getSetting(QStringLiteral("language"));
        if (!self)
            co_return;
        if (isText(stored) && kSupportedLanguages.contains(stored.toString())) {
            m_language = stored.toString();
            m_languageChosen = true;
        } else {
            m_language = resolveSupportedLanguage(QLocale::languageToCode(m_systemLocale.language()));
            m_languageChosen = false;
        }

        const QVariant theme =
            co_await m_storage.getSettingOr(QStringLiteral("theme"), QStringLiteral("dark"));
        if (!self)
            co_return;
        m_theme = theme.toString();

        const QVariant notifications =
            co_await m_storage.getSettingOr(QStringLiteral("notifications"), true);
        if (!self)
            co_return;
        m_notifications = notifications.toBool();

        const QVariant killSwitch = co_await m_storage.getSettingOr(QStringLiteral("kill_switch"), false);
        if (!self)
            co_return;
        m_killSwitch = killSwitch.toBool();
        const QVariant startAtLogin = co_await m_storage.getSettingOr(QStringLiteral("start_at_login"), false);
        if (!self)
            co_return;
        m_startAtLogin = startAtLogin.toBool();
        const QVariant autoConnect = co_await m_storage.getSettingOr(QStringLiteral("auto_connect"), false);
        if (!self)
            co_return;
        m_autoConnect = autoConnect.toBool();
    } catch (...) {
        // The fields keep what they reached; listeners still hear about it.
    }
    if (self)
        emit changed();
}

QCoro::Task<void> SettingsProvider::update(Entries entries)
{
    QPointer<SettingsProvider> self(this);
    for (const auto &[key, value] : entries) {
        if (kStoredOnlyFlags.contains(key)) {
            requireType(key, value, Expected::boolean);
        } else if (key == QLatin1String("language")) {
            requireType(key, value, Expected::text);
            m_language = value.toString();
            m_languageChosen = true;
        } else if (key == QLatin1String("theme")) {
            requireType(key, value, Expected::text);
            m_theme = value.toString();
        } else if (key == QLatin1String("notifications")) {
            requireType(key, value, Expected::boolean);
            m_notifications = value.toBool();
        } else if (key == QLatin1String("kill_switch")) {
            requireType(key, value, Expected::boolean);
            m_killSwitch = value.toBool();
        } else if (key == QLatin1String("start_at_login")) {
            requireType(key, value, Expected::boolean);
            m_startAtLogin = value.toBool();
        }
        if (key == QLatin1String("auto_connect"))
            m_autoConnect = value.toBool();
        co_await m_storage.saveSetting(key, value);
        if (!self)
            co_return;
    }
    emit changed();
}

QCoro::Task<void> SettingsProvider::set(QString key, QVariant value)
{
    Entries entries;
    entries.append(qMakePair(std::move(key), std::move(value)));
    co_await update(std::move(entries));
}

QCoro::Task<void> SettingsProvider::setLanguage(QString code)
{
    co_await set(QStringLiteral("language"), std::move(code));
}

} // namespace morva
