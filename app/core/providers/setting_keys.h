#pragma once

// The stored preferences: their keys, the value each has before anything is
// stored, and the languages the "language" preference may hold. Every reader
// and writer of a preference names it through this header.

#include <QLatin1String>
#include <QString>

#include <array>
#include <optional>

namespace morva::setting {

inline constexpr QLatin1String kLanguage{"language"};
inline constexpr QLatin1String kTheme{"theme"};
inline constexpr QLatin1String kNotifications{"notifications"};
inline constexpr QLatin1String kKillSwitch{"kill_switch"};
inline constexpr QLatin1String kStartAtLogin{"start_at_login"};
inline constexpr QLatin1String kAutoConnect{"auto_connect"};
// Stored for other clients of the account; this one only keeps them.
inline constexpr QLatin1String kSplitTunneling{"split_tunneling"};
inline constexpr QLatin1String kBiometricAuth{"biometric_auth"};

inline constexpr QLatin1String kDefaultLanguage{"en"};
inline constexpr QLatin1String kDefaultTheme{"dark"};
inline constexpr bool kDefaultNotifications = true;
inline constexpr bool kDefaultKillSwitch = false;
inline constexpr bool kDefaultStartAtLogin = false;
inline constexpr bool kDefaultAutoConnect = false;

// A language the interface speaks: its code, its short label and its name
// written in that language (UTF-8).
struct Language {
    QLatin1String code;
    QLatin1String label;
    const char *nativeName;

    QString name() const { return QString::fromUtf8(nativeName); }
};

// In the order the language menu lists them.
inline constexpr std::array<Language, 3> kLanguages{{
    {QLatin1String("tr"), QLatin1String("TR"), "Türkçe"},
    {QLatin1String("ru"), QLatin1String("RU"), "Русский"},
    {QLatin1String("en"), QLatin1String("EN"), "English"},
}};

inline std::optional<Language> findLanguage(const QString &code)
{
    for (const Language &language : kLanguages)
        if (code == language.code)
            return language;
    return std::nullopt;
}

inline bool isSupportedLanguage(const QString &code)
{
    return findLanguage(code).has_value();
}

} // namespace morva::setting
