#pragma once

#include "core/platform/platform_services.h"

class QWidget;

namespace morva {

// Registers the native side of every platform service the application
// library uses, in a fixed order, for the given main window.
PlatformServices registerGeneratedPlugins(QWidget *mainWindow);

} // namespace morva
