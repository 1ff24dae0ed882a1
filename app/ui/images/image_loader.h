#pragma once

#include "services/http/http_client.h"

#include <QCache>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace morva {

// Fetches pictures named by web addresses (announcement pictures, avatars).
// Replies are kept in a disk cache where their headers allow it, and decoded
// pictures in a small memory cache, so coming back to a screen shows its
// picture at once. Only http and https addresses are fetched, and only the
// raster formats of acceptedRasterFormat are decoded.
class ImageLoader : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString cacheFolder; // none: no disk cache
        std::chrono::milliseconds timeLimit{15'000};
        qint64 maxBytes = 8 * 1024 * 1024;
        // Pictures larger than this many pixels are refused before decoding.
        qint64 maxPixels = 4096LL * 4096;
    };

    explicit ImageLoader(Options options, QObject *parent = nullptr);

    // The cache folder of the user's account for this program.
    static QString defaultCacheFolder();

    // The picture, or a null image when the address is not http(s), the
    // transfer fails, the reply is not a 2xx, too large, or not a picture
    // in an accepted format.
    QCoro::Task<QImage> load(QUrl url);

    // The decoded picture when it is in the memory cache.
    std::optional<QImage> cached(const QUrl &url) const;

    // Puts a picture into the memory cache, as if it had been loaded.
    void remember(const QUrl &url, const QImage &image);

private:
    QImage decode(const QByteArray &bytes) const;

    Options m_options;
    HttpClient m_client;
    QCache<QUrl, QImage> m_memory;
};

} // namespace morva
