#include "providers/settings_provider.h"

#include "services/account/storage_service.h"

#include <QPointer>

#include <algorithm>
#include <QStringList>

namespace morva {

namespace {

const QStringList kSupportedLanguages = {QStringLiteral("tr"), QStringLiteral("ru"),
                                         QStringLiteral("en")};
const QStringList kStoredOnlyFlags = {QStringLiteral("split_tunneling"), QStringLiteral("biometric_auth")};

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

std::span<const SettingsProvider::HeldFlag> SettingsProvider::heldFlags()
{
    static constexpr HeldFlag kHeldFlags[] = {
        {"notifications", true, &SettingsProvider::m_notifications},
        {"kill_switch", false, &SettingsProvider::m_killSwitch},
        {"start_at_login", false, &SettingsProvider::m_startAtLogin},
        {"auto_connect", false, &SettingsProvider::m_autoConnect},
    };
    return kHeldFlags;
}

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

        for (const HeldFlag &flag : heldFlags()) {
            const QVariant value = co_await m_storage.getSettingOr(QString::fromLatin1(flag.key), flag.fallback);
            if (!self)
                co_return;
            this->*flag.member = value.toBool();
        }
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
        } else if (const auto flag = std::ranges::find_if(
                       heldFlags(), [&key](const HeldFlag &held) { return key == QLatin1String(held.key); });
                   flag != heldFlags().end()) {
            requireType(key, value, Expected::boolean);
            this->*flag->member = value.toBool();
        }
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
