#include "register_plugins.h"

#include "platform/qt_window_manager.h"

namespace morva {

PlatformServices registerGeneratedPlugins(QWidget *mainWindow)
{
    PlatformServices services;
    services.windowManager = std::make_unique<QtWindowManager>(mainWindow);
    return services;
}

} // namespace morva
