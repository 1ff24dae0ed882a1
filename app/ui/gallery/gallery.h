#pragma once

#include <QString>

namespace morva {

// One picture of one location, as a person would see it in the window.
struct GalleryRequest {
    QString screen; // a location's path without the slash: "splash", "login", "home", …
    QString language = QStringLiteral("en");
    QString theme = QStringLiteral("dark");
    QString state; // a scripted state, where a screen has several
    QString outputFile;
};

// Renders the request to a PNG of the window's size. Returns an error text,
// empty on success.
QString renderGalleryScreen(const GalleryRequest &request);

// The locations the gallery can show, in the order of the location table.
QStringList galleryScreens();

// The scripted states of a screen, besides its plain form.
QStringList galleryStateNames(const QString &screen);

} // namespace morva
