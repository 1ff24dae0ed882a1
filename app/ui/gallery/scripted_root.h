#pragma once

// The state holders of the interface over in-memory stores, wired the way
// start-up wires them, for the gallery and for tests of the root and screens.

#include "platform/qt/memory_stores.h"
#include "providers/auth_provider.h"
#include "providers/root_scope.h"
#include "providers/settings_provider.h"
#include "services/account/api_service.h"
#include "services/account/device_identity_service.h"
#include "services/account/storage_service.h"
#include "services/subscription/subscription_service.h"
#include "ui/gallery/scripted_delays.h"
#include "ui/gallery/scripted_engine.h"
#include "utils/scheduler.h"

#include <QLocale>

#include <memory>

namespace morva {

struct ScriptedRoot {
    MemoryKeyStore *keys = nullptr;
    MemoryPreferences *preferences = nullptr;
    FixedDeviceInfo deviceInfo;
    StorageService *storage = nullptr;
    std::unique_ptr<DeviceIdentityService> identity;
    std::unique_ptr<ApiService> api;
    std::unique_ptr<SubscriptionService> subscriptions;
    // The tunnel engine behind VpnProvider; nothing reaches a helper.
    ScriptedEngine engine;
    // Behind the DelayProvider of the scope: answers with the delays a state sets.
    ScriptedDelays delays;
    QtScheduler scheduler;
    // Behind the UrlLauncher of the scope: records the links screens open.
    RecordingUrlOpener urlOpener;
    // What the scope's UrlLauncher opens with when it is first looked up; null
    // stands for a host that registered no browser launcher.
    UrlOpener *launcherOpener = &urlOpener;
    RootScope scope;

    // Installs a fresh storage instance for the process. The API client talks
    // to `apiBaseUrl`; the default is a port where nothing listens.
    explicit ScriptedRoot(QLocale systemLocale = QLocale(QLocale::English),
                          QString apiBaseUrl = QStringLiteral("http://127.0.0.1:9"));
    ~ScriptedRoot();
    ScriptedRoot(const ScriptedRoot &) = delete;
    ScriptedRoot &operator=(const ScriptedRoot &) = delete;

    static DemoAccount demoAccount();
};

} // namespace morva
