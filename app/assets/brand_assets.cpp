#include "assets/brand_assets.h"

#include <QFile>
#include <QImageReader>

namespace morva::assets {

namespace {

void readAsPng(QImageReader &reader)
{
    reader.setFormat(QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
}

} // namespace

QImage readArtwork(const QString &path, QSize pixels)
{
    QImageReader reader(path);
    readAsPng(reader);
    if (!pixels.isEmpty())
        reader.setScaledSize(pixels);
    return reader.read();
}

QSize artworkSize(const QString &path)
{
    QImageReader reader(path);
    readAsPng(reader);
    return reader.size();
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
