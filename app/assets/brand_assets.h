#pragma once

#include <QString>

namespace morva::assets {

// Resource paths of the product's artwork, rendered from images/*.svg.
inline const QString kCrest = QStringLiteral(":/assets/images/morva-crest.png");
inline const QString kWindowIcon = QStringLiteral(":/assets/images/morva-window-icon.png");
inline const QString kLogoFull = QStringLiteral(":/assets/images/morva-logo-full.png");
inline const QString kTrayIcon = QStringLiteral(":/assets/images/tray_icon.png");
inline const QString kTrayIconConnected = QStringLiteral(":/assets/images/tray_icon_connected.png");

// Whether the artwork is linked into this program (a missing resource shows as
// an empty picture, never as a failure).
bool artworkAvailable();

} // namespace morva::assets
