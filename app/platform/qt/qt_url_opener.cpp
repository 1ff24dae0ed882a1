#include "platform/qt/qt_url_opener.h"

#include <QDesktopServices>

namespace morva {

bool QtUrlOpener::open(const QUrl &url)
{
    // Only web addresses: a link from the service must never start a local program.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace morva
