#pragma once

#include "platform/device_info.h"
#include "platform/preferences_store.h"
#include "platform/secure_key_store.h"
#include "platform/window_manager.h"

#include <memory>

namespace morva {

// The platform services the host registers for the application library, in
// the order it registers them. Tests fill it with fakes.
struct PlatformServices {
    std::unique_ptr<DeviceInfo> deviceInfo;
    std::unique_ptr<SecureKeyStore> secureKeyStore;
    std::unique_ptr<PreferencesStore> preferences;
    std::unique_ptr<WindowManager> windowManager;
};

} // namespace morva
