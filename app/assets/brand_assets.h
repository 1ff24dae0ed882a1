#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace morva::assets {

// Resource paths of the product's artwork, rendered from images/*.svg.
inline const QString kCrest = QStringLiteral(":/assets/images/morva-crest.png");
inline const QString kWindowIcon = QStringLiteral(":/assets/images/morva-window-icon.png");
inline const QString kLogoFull = QStringLiteral(":/assets/images/morva-logo-full.png");
inline const QString kTrayIcon = QStringLiteral(":/assets/images/tray_icon.png");
inline const QString kTrayIconConnected = QStringLiteral(":/assets/images/tray_icon_connected.png");

// Reads one of the PNG pictures above (or any PNG file) as ARGB32, scaled
// smoothly to `pixels` when that is given; a null image when it cannot be
// read. Only PNG: no image plug-in is loaded or looked for.
QImage readArtwork(const QString &path, QSize pixels = {});

// The picture's own size in pixels; empty when it cannot be read.
QSize artworkSize(const QString &path);

// Whether the artwork is linked into this program (a missing resource shows as
// an empty picture, never as a failure).
bool artworkAvailable();

} // namespace morva::assets
