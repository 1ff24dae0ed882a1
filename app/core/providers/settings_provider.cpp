/*
 * Holds the preferences in memory and passes them to and from the storage service. load fills the
 * fields one key at a time, falling back to defaults or the system locale, while update checks,
 * applies and saves entries in their given order. set and setLanguage are short ways into update,
 * so a change made through any of them ends in a single changed signal. heldFlags is the table
 * that load and update share for the on/off settings.
 */
#include "providers/settings_provider.h"

#include "providers/setting_keys.h"
#include "services/account/storage_service.h"

#include <QPointer>

#include <algorithm>

namespace morva {

namespace {

bool isStoredOnlyFlag(const QString &key)
{
    return key == setting::kSplitTunneling || key == setting::kBiometricAuth;
}

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

bool isBoolean(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool;
}

enum class Expected { text, boolean };

// Compares the exact type and converts nothing: the text "true" or the number 1 is refused as a
// boolean. Callers run it before they assign, so a refused value leaves the field untouched.
void requireType(const QString &key, const QVariant &value, Expected expected)
{
    const bool matches = expected == Expected::text ? isText(value) : isBoolean(value);
    if (!matches)
        throw SettingValueError(
            QStringLiteral("setting %1 must be %2")
                .arg(key, expected == Expected::text ? QStringLiteral("text") : QStringLiteral("a boolean"))
                .toStdString());
}

} // namespace

std::span<const SettingsProvider::HeldFlag> SettingsProvider::heldFlags()
{
    // load and update both walk this table, so a further flag held in memory needs a row here and
    // its field. It is static because the returned span only points at it.
    static constexpr HeldFlag kHeldFlags[] = {
        {setting::kNotifications, setting::kDefaultNotifications, &SettingsProvider::m_notifications},
        {setting::kKillSwitch, setting::kDefaultKillSwitch, &SettingsProvider::m_killSwitch},
        {setting::kStartAtLogin, setting::kDefaultStartAtLogin, &SettingsProvider::m_startAtLogin},
        {setting::kAutoConnect, setting::kDefaultAutoConnect, &SettingsProvider::m_autoConnect},
    };
    return kHeldFlags;
}

SettingsProvider::SettingsProvider(StorageService &storage, QLocale systemLocale, QObject *parent)
    : QObject(parent)
    , m_storage(storage)
    , m_systemLocale(std::move(systemLocale))
{
}

QString SettingsProvider::resolveSupportedLanguage(const std::optional<QString> &code)
{
    if (code && setting::isSupportedLanguage(*code))
        return *code;
    return setting::kDefaultLanguage;
}

std::optional<QLocale> SettingsProvider::locale() const
{
    // m_language holds a resolved code even when nobody chose one, so the flag has to decide here,
    // not the text.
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
    // The provider may be destroyed while a read is pending, so self is checked after each
    // co_await before a member is touched.
    QPointer<SettingsProvider> self(this);
    try {
        co_await m_storage.init();
        if (!self)
            co_return;

        const QVariant stored = co_await m_storage.getSetting(setting::kLanguage);
        if (!self)
            co_return;
        // A stored code outside the supported list counts as no choice. With "de" stored, a
        // Turkish system gives "tr" and a German one gives "en", the default.
        if (isText(stored) && setting::isSupportedLanguage(stored.toString())) {
            m_language = stored.toString();
            m_languageChosen = true;
        } else {
            m_language = resolveSupportedLanguage(QLocale::languageToCode(m_systemLocale.language()));
            m_languageChosen = false;
        }

        const QVariant theme = co_await m_storage.getSettingOr(setting::kTheme, QString(setting::kDefaultTheme));
        if (!self)
            co_return;
        m_theme = theme.toString();

        for (const HeldFlag &flag : heldFlags()) {
            const QVariant value = co_await m_storage.getSettingOr(flag.key, flag.fallback);
            if (!self)
                co_return;
            // Converts where update would refuse: a stored text "false" or "0" reads as off.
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
        if (isStoredOnlyFlag(key)) {
            requireType(key, value, Expected::boolean);
        } else if (key == setting::kLanguage) {
            requireType(key, value, Expected::text);
            m_language = value.toString();
            m_languageChosen = true;
        } else if (key == setting::kTheme) {
            requireType(key, value, Expected::text);
            // A key that matches no branch is neither type-checked nor held in memory, but it is
            // still saved below.
            m_theme = value.toString();
        } else if (const auto flag
                   = std::ranges::find_if(heldFlags(), [&key](const HeldFlag &held) { return key == held.key; });
                   flag != heldFlags().end()) {
            requireType(key, value, Expected::boolean);
            this->*flag->member = value.toBool();
        }
        // The field already has its new value while the save is pending, though listeners hear of
        // it only after the last entry. An exception from here also ends the loop and skips the
        // signal.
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
    co_await set(setting::kLanguage, std::move(code));
}

} // namespace morva
