#pragma once

#include <QByteArray>

#include <optional>

namespace morva {

// The picture format that `bytes` begin with, among the raster formats the
// program accepts from the network: "png", "jpeg", "gif", and "webp" where Qt
// has a reader for it. Nothing for anything else, SVG above all: it can name
// local files and other resources the reader would open.
std::optional<QByteArray> acceptedRasterFormat(const QByteArray &bytes);

} // namespace morva
