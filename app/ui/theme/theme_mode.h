#pragma once

#include <QString>

namespace morva {

enum class ThemeMode { Light, Dark, System };

// The theme setting as a mode: "light" and "system" as named, every other
// value (also "dark", an empty or an unknown one) dark.
ThemeMode themeModeFromSetting(const QString &setting);

// Whether `mode` shows the dark theme when the system prefers dark or not.
bool showsDarkTheme(ThemeMode mode, bool systemPrefersDark);

} // namespace morva
