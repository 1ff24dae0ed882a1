#include "register_plugins.h"

#include "platform/json_preferences_store.h"
#include "platform/keychain_key_store.h"
#include "platform/qt_window_manager.h"
#include "platform/system_device_info.h"

namespace morva {

PlatformServices registerGeneratedPlugins(QWidget *mainWindow)
{
    PlatformServices services;
    services.deviceInfo = std::make_unique<SystemDeviceInfo>();
    services.secureKeyStore = std::make_unique<KeychainKeyStore>();
    services.preferences = std::make_unique<JsonPreferencesStore>();
    services.windowManager = std::make_unique<QtWindowManager>(mainWindow);
    return services;
}

} // namespace morva
