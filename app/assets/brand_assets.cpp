#include "assets/brand_assets.h"

#include <QFile>

namespace morva::assets {

bool artworkAvailable()
{
    for (const QString &path : {kCrest, kWindowIcon, kLogoFull, kTrayIcon, kTrayIconConnected}) {
        if (!QFile::exists(path))
            return false;
    }
    return true;
}

} // namespace morva::assets
