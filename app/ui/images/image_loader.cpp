/*
 * Loads pictures by web address through a memory cache, then an HTTP client that may have a disk
 * cache of its own. A load goes from the memory lookup to the address check, the transfer, the
 * status check and the decoding, and stops with a null image at the first step that fails. What
 * was decoded is remembered under the address that was asked for, so the next load ends at the
 * lookup.
 */
#include "ui/images/image_loader.h"

#include "ui/images/raster_format.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkDiskCache>
#include <QStandardPaths>

namespace morva {

namespace {

constexpr qint64 kDiskCacheBytes = 32 * 1024 * 1024;
// Counted in kibibytes of decoded pixels: a few dozen avatars and banners.
constexpr int kMemoryCacheKiB = 24 * 1024;

// Never less than 1, so that tiny pictures count against the limit too. A 640 by 280 picture with
// 4 bytes a pixel takes 716800 bytes, which is 700 KiB.
int costInKiB(const QImage &image)
{
    return static_cast<int>(std::max<qint64>(1, image.sizeInBytes() / 1024));
}

} // namespace

ImageLoader::ImageLoader(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_client(m_options.maxBytes)
    , m_memory(kMemoryCacheKiB)
{
    if (m_options.cacheFolder.isEmpty())
        return;
    auto *disk = new QNetworkDiskCache();
    disk->setCacheDirectory(m_options.cacheFolder);
    disk->setMaximumCacheSize(kDiskCacheBytes);
    m_client.setCache(disk);
}

QString ImageLoader::defaultCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
}

std::optional<QImage> ImageLoader::cached(const QUrl &url) const
{
    // Returns a copy because the cache owns the object and may delete it at a later insert.
    if (const QImage *image = m_memory.object(url))
        return *image;
    return std::nullopt;
}

void ImageLoader::remember(const QUrl &url, const QImage &image)
{
    // The cache takes ownership of the new image and drops older ones to make room. One that costs
    // more than the whole cache is not kept: 4096 by 4096 pixels at 4 bytes are 65536 KiB against
    // a limit of 24576.
    if (!image.isNull())
        m_memory.insert(url, new QImage(image), costInKiB(image));
}

QCoro::Task<QImage> ImageLoader::load(QUrl url)
{
    if (std::optional<QImage> image = cached(url))
        co_return *image;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        co_return QImage();

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    // Redirects from https to plain http are not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QPointer<ImageLoader> self(this);
    HttpReply reply;
    try {
        reply = co_await m_client.send(std::move(request), QByteArrayLiteral("GET"), {}, m_options.timeLimit);
    } catch (const NetworkError &) {
        co_return QImage();
    }
    // The loader may be destroyed while the transfer is awaited, so `self` is tested before the
    // members used by decode() and remember().
    if (!self || reply.status < 200 || reply.status > 299)
        co_return QImage();
    QImage image = decode(reply.body);
    remember(url, image);
    co_return image;
}

QImage ImageLoader::decode(const QByteArray &bytes) const
{
    // The format comes from the bytes alone, before any reader sees them:
    // neither the server's content type nor Qt's guess may choose SVG.
    const std::optional<QByteArray> format = acceptedRasterFormat(bytes);
    if (!format)
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, *format);
    reader.setAutoDetectImageFormat(false);
    // Asks for the size before the pixels are decoded; a picture whose size cannot be told this
    // way is refused. The product is taken in 64 bits, as 65536 by 65536 would overflow an int.
    // Exactly 4096 by 4096 still passes the default limit.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > m_options.maxPixels)
        return QImage();
    return reader.read();
}

} // namespace morva
