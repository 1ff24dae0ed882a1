/*
 * Recognises a picture by its first bytes and accepts it if Qt can read that format here.
 */
#include "ui/images/raster_format.h"

#include <QImageReader>

#include <array>

namespace morva {

namespace {

bool startsWith(const QByteArray &bytes, QByteArrayView prefix, qsizetype at = 0)
{
    // The length is checked first because sliced() must not reach past the end; short or empty
    // input simply does not match.
    return bytes.size() >= at + prefix.size() && QByteArrayView(bytes).sliced(at, prefix.size()) == prefix;
}

std::optional<QByteArray> formatByMagic(const QByteArray &bytes)
{
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n"))
        return QByteArray("png");
    if (startsWith(bytes, "\xff\xd8\xff"))
        return QByteArray("jpeg");
    if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a"))
        return QByteArray("gif");
    // RIFF also holds sound and video; the kind stands at byte 8, after a four-byte length.
    if (startsWith(bytes, "RIFF") && startsWith(bytes, "WEBP", 8))
        return QByteArray("webp");
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> acceptedRasterFormat(const QByteArray &bytes)
{
    std::optional<QByteArray> format = formatByMagic(bytes);
    if (!format || !QImageReader::supportedImageFormats().contains(*format))
        return std::nullopt;
    return format;
}

} // namespace morva
