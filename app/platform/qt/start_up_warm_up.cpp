#include "platform/qt/start_up_warm_up.h"

#ifndef __APPLE__
#include <QDBusConnection>
#include <fontconfig/fontconfig.h>
#endif

namespace morva {

void readFontConfiguration()
{
#ifndef __APPLE__
    // A failure here meets the toolkit again, which reports it.
    FcInit();
#endif
}

void openSessionBus()
{
#ifndef __APPLE__
    // The connection is kept by Qt for the process; the first user on the
    // main thread finds it open. A bus that is missing is reported there too.
    (void)QDBusConnection::sessionBus();
#endif
}

} // namespace morva
