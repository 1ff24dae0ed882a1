#pragma once

#include "core/platform/device_info.h"
#include "core/platform/local_authentication.h"
#include "core/platform/login_item.h"
#include "core/platform/notifier.h"
#include "core/platform/preferences_store.h"
#include "core/platform/screen_info.h"
#include "core/platform/secure_key_store.h"
#include "core/platform/tray.h"
#include "core/platform/system_appearance.h"
#include "core/platform/url_opener.h"
#include "core/platform/window_manager.h"

#include <memory>

namespace morva {

// The platform services the host registers for the application library, in
// the order it registers them. A service whose registration failed is absent.
// Tests fill it with fakes.
struct PlatformServices {
    std::unique_ptr<DeviceInfo> deviceInfo;
    std::unique_ptr<SecureKeyStore> secureKeyStore;
    std::unique_ptr<LocalAuthentication> localAuthentication;
    std::unique_ptr<ScreenInfo> screenInfo;
    std::unique_ptr<PreferencesStore> preferences;
    std::unique_ptr<Tray> tray;
    std::unique_ptr<UrlOpener> urlOpener;
    std::unique_ptr<WindowManager> windowManager;
    // Not one of the registered eight: the system's light or dark look and
    // reduced motion, for the "system" theme.
    std::unique_ptr<SystemAppearance> appearance;
    // Not one of the registered eight either: desktop notifications.
    std::unique_ptr<Notifier> notifier;
    // Starting the program at login.
    std::unique_ptr<LoginItem> loginItem;
};

} // namespace morva
