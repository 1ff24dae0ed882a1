#pragma once

#include <QFont>
#include <QString>

namespace morva {

// The family every text style of the theme names.
inline constexpr const char *kThemeFontFamily = "Inter";

// The theme's family at a pixel size, a CSS weight (400, 500, 600, 700) and
// a letter spacing in pixels.
QFont themeFont(int pixelSize, int weight, double letterSpacing = 0.0);

// Registers the Inter faces with the application once, so that text never
// silently falls back to another family. Logs one line when no face is found.
// Safe to call repeatedly; needs a QGuiApplication.
void loadThemeFonts();
bool themeFontsLoaded();

// The bytes of the Material Design Icons font file, read afresh on each call;
// empty (after a logged line) when the file is missing.
QByteArray readIconFont();

} // namespace morva
