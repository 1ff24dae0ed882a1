#pragma once

#include "providers/setting_keys.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>
#include <span>
#include <stdexcept>

namespace morva {

class StorageService;

// A setting given a value of the wrong type; `update` stops at that entry.
class SettingValueError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The observable holder of the user's preferences: language, theme,
// notifications and the kill switch in memory, every setting persisted through StorageService.
class SettingsProvider : public QObject {
    Q_OBJECT

public:
    using Entries = QList<QPair<QString, QVariant>>;

    // `systemLocale` stands in for the operating system's locale (tests pass their own).
    explicit SettingsProvider(StorageService &storage, QLocale systemLocale = QLocale::system(),
                              QObject *parent = nullptr);

    QString language() const { return m_language; }
    QString theme() const { return m_theme; }
    bool notifications() const { return m_notifications; }
    // "Block traffic if the VPN drops": off until the user turns it on.
    bool killSwitch() const { return m_killSwitch; }
    // "Start MorvaVPN at login" and "Connect when MorvaVPN starts"; both off by default.
    bool startAtLogin() const { return m_startAtLogin; }
    bool autoConnect() const { return m_autoConnect; }
    bool languageChosen() const { return m_languageChosen; }
    // False while the stored preferences cannot be read: the defaults are in
    // use and a change is refused unless they can be read by then.
    bool canSave() const;

    // Reads the stored preferences, then notifies (also after a failure).
    QCoro::Task<void> load();
    // Applies and stores the entries in order, then notifies once. A value of
    // the wrong type throws SettingValueError at its entry: the entries before
    // it stay applied and saved, nothing after it is, and nobody is notified.
    QCoro::Task<void> update(Entries entries);
    QCoro::Task<void> set(QString key, QVariant value);
    QCoro::Task<void> setLanguage(QString code);

    // The chosen language when the user chose one; otherwise nothing and the
    // interface follows the system locale.
    std::optional<QLocale> locale() const;

    static QString resolveSupportedLanguage(const std::optional<QString> &code);

signals:
    void changed();

private:
    // The on/off settings held in memory: key, value before anything is stored, member.
    struct HeldFlag {
        QLatin1String key;
        bool fallback;
        bool SettingsProvider::*member;
    };
    static std::span<const HeldFlag> heldFlags();

    StorageService &m_storage;
    QLocale m_systemLocale;
    QString m_language = setting::kDefaultLanguage;
    QString m_theme = setting::kDefaultTheme;
    bool m_notifications = setting::kDefaultNotifications;
    bool m_killSwitch = setting::kDefaultKillSwitch;
    bool m_startAtLogin = setting::kDefaultStartAtLogin;
    bool m_autoConnect = setting::kDefaultAutoConnect;
    bool m_languageChosen = false;
};

} // namespace morva
