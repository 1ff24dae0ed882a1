#include "assets/brand_assets.h"

#include <QFile>

#include <png.h>

namespace morva::assets {

namespace {

// libpng's simplified reader, released on every path out.
class PngReader {
public:
    explicit PngReader(const QString &path)
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            m_bytes = file.readAll();
        m_image.version = PNG_IMAGE_VERSION;
        m_open = !m_bytes.isEmpty()
            && png_image_begin_read_from_memory(&m_image, m_bytes.constData(), size_t(m_bytes.size())) != 0;
    }
    ~PngReader() { png_image_free(&m_image); }
    PngReader(const PngReader &) = delete;
    PngReader &operator=(const PngReader &) = delete;

    QSize size() const { return m_open ? QSize(int(m_image.width), int(m_image.height)) : QSize(); }

    // Straight (not premultiplied) ARGB in native byte order, as QImage's ARGB32.
    QImage read()
    {
        if (!m_open)
            return {};
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        m_image.format = PNG_FORMAT_BGRA;
#else
        m_image.format = PNG_FORMAT_ARGB;
#endif
        QImage image(size(), QImage::Format_ARGB32);
        if (image.isNull())
            return {};
        const auto stride = static_cast<png_int_32>(image.bytesPerLine());
        if (png_image_finish_read(&m_image, nullptr, image.bits(), stride, nullptr) == 0)
            return {};
        return image;
    }

private:
    QByteArray m_bytes;
    png_image m_image{};
    bool m_open = false;
};

} // namespace

// Decoded with libpng rather than QImageReader: Qt's reader first reads the
// metadata of every image plug-in installed, even with the format fixed, which
// put a directory scan and a file map per plug-in in front of the first frame.
QImage readArtwork(const QString &path, QSize pixels)
{
    PngReader reader(path);
    QImage image = reader.read();
    if (image.isNull() || pixels.isEmpty() || pixels == image.size())
        return image;
    return image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QSize artworkSize(const QString &path)
{
    return PngReader(path).size();
}

bool artworkAvailable()
{
    for (const QString &path : {kCrest, kWindowIcon, kLogoFull, kTrayIcon, kTrayIconConnected}) {
        if (!QFile::exists(path))
            return false;
    }
    return true;
}

} // namespace morva::assets
