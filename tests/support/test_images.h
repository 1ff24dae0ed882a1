#pragma once

// Pictures made on the spot: one colour, encoded as a picture file would be.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

namespace morva::testing {

// `format` is one Qt can write: "PNG", "JPEG", "BMP", "ICO"…
inline QByteArray encodedImage(QSize size, QColor colour, const char *format)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QByteArray png(QSize size, QColor colour)
{
    return encodedImage(size, colour, "PNG");
}

} // namespace morva::testing
