/*
 * Maps a setting text to a mode, and a mode to a dark-or-light answer in which the system's
 * preference counts only for ThemeMode::System.
 */
#include "ui/theme/theme_mode.h"

namespace morva {

ThemeMode themeModeFromSetting(const QString &setting)
{
    if (setting == QLatin1String("light"))
        return ThemeMode::Light;
    if (setting == QLatin1String("system"))
        return ThemeMode::System;
    return ThemeMode::Dark;
}

bool showsDarkTheme(ThemeMode mode, bool systemPrefersDark)
{
    switch (mode) {
    case ThemeMode::Light: return false;
    case ThemeMode::System: return systemPrefersDark;
    case ThemeMode::Dark: return true;
    }
    // Reached only by a value outside the three enumerators; dark stays the fallback here too.
    return true;
}

} // namespace morva
