#include "app_main.h"

#include "config/build_settings.h"
#include "core/platform/platform_services.h"
#include "platform/system_events/system_watchers.h"
#include "providers/auth_provider.h"
#include "providers/delay_provider.h"
#include "providers/settings_provider.h"
#include "providers/login_item_sync.h"
#include "providers/plan_alerts.h"
#include "providers/start_up_connect.h"
#include "providers/subscription_refresh_schedule.h"
#include "providers/url_launcher.h"
#include "providers/vpn_provider.h"
#include "services/account/api_service.h"
#include "tray/desktop_tray.h"
#include "ui/notifications/connection_notifications.h"
#include "ui/notifications/plan_alert_notifications.h"
#include "services/account/device_identity_service.h"
#include "services/engine/helper_client.h"
#include "services/account/storage_service.h"
#include "services/delay/delay_tester.h"
#include "services/delay/singbox_locator.h"
#include "services/subscription/subscription_service.h"
#include "services/engine/vpn_engine_desktop.h"
#include "ui/images/image_loader.h"
#include "utils/scheduler.h"

#include <QVBoxLayout>
#include <QWidget>

#include <exception>

namespace morva {

namespace {

constexpr QSize kWindowSize(460, 860);

} // namespace

// The long-lived services, built once by run() and kept until the process ends.
struct AppMain::Services {
    StorageService *storage = nullptr; // the installed shared instance
    std::unique_ptr<DeviceIdentityService> identity;
    std::unique_ptr<ApiService> api;
    std::unique_ptr<SubscriptionService> subscriptions;
    std::unique_ptr<HelperClient> helper;
    std::unique_ptr<VpnEngineDesktop> engine;
    std::unique_ptr<DelayTester> delayTester;
    QtScheduler scheduler;
    std::unique_ptr<SleepWatcher> sleep;
    std::unique_ptr<NetworkWatcher> network;
};

AppMain::AppMain(PlatformServices &platform, AppMainOptions options)
    : m_platform(platform)
    , m_options(std::move(options))
    , m_services(std::make_unique<Services>())
{
    if (m_options.helperSocketPath.isEmpty())
        m_options.helperSocketPath = QString::fromLatin1(kHelperSocketPath);
}

AppMain::~AppMain()
{
    m_loginItemSync.reset();
    m_startUpConnect.reset();
    m_refreshSchedule.reset();
    m_planAlertNotifications.reset();
    m_planAlerts.reset();
    m_notifications.reset();
    m_tray.reset();
    m_scope.tearDown();
    delete m_root;
}

QCoro::Task<> AppMain::run()
{
    if (!m_platform.windowManager || !m_platform.secureKeyStore || !m_platform.preferences) {
        qCritical("MorvaVPN: cannot start without the window, the key store and the preferences");
        co_return;
    }
    WindowManager &window = *m_platform.windowManager;
    window.prepare(WindowOptions{kWindowSize, kWindowSize, kWindowSize, true, QStringLiteral("MorvaVPN")});
    // Showing the window does not wait for the storage to open.
    showWindow();

    Services &services = *m_services;
    try {
        services.storage = &StorageService::install(
            std::make_unique<StorageService>(std::move(m_platform.secureKeyStore), std::move(m_platform.preferences)));
        co_await services.storage->init();
    } catch (const std::exception &error) {
        // Without storage there is nothing to start; the window stays empty.
        qCritical("MorvaVPN: cannot open the local storage: %s", error.what());
        co_return;
    }

    StorageService &storage = *services.storage;
    services.identity = std::make_unique<DeviceIdentityService>(storage, *m_platform.deviceInfo);
    services.api
        = std::make_unique<ApiService>(QString::fromUtf8(build_settings::kApiBaseUrl), storage, *services.identity);
    services.subscriptions = std::make_unique<SubscriptionService>(*services.identity);
    services.helper = std::make_unique<HelperClient>(m_options.helperSocketPath);
    services.engine = std::make_unique<VpnEngineDesktop>(*services.helper);
    services.sleep = makeSleepWatcher();
    services.network = makeNetworkWatcher();
    services.engine->watchSystem(services.sleep.get(), services.network.get());

    m_scope.registerFactory<AuthProvider>([&services] {
        const DemoAccount demo{QString::fromUtf8(build_settings::kDemoEmail),
                               QString::fromUtf8(build_settings::kDemoPassword)};
        return std::make_unique<AuthProvider>(*services.api, *services.storage, demo);
    });
    services.delayTester = std::make_unique<DelayTester>([] { return locateSingbox(SingboxSearch::system()); });

    m_scope.registerFactory<DelayProvider>(
        [&services] { return std::make_unique<DelayProvider>(*services.delayTester, services.scheduler); });
    m_scope.registerFactory<VpnProvider>([this, &services] {
        return std::make_unique<VpnProvider>(services.api.get(), services.engine.get(), services.storage,
                                             services.subscriptions.get(), &m_scope.get<DelayProvider>());
    });
    m_scope.registerFactory<SettingsProvider>([&services] {
        auto settings = std::make_unique<SettingsProvider>(*services.storage);
        // The engine follows the kill-switch setting from its first reading on.
        QObject::connect(
            settings.get(), &SettingsProvider::changed, services.engine.get(),
            [engine = services.engine.get(), source = settings.get()] { engine->setKillSwitch(source->killSwitch()); });
        return settings;
    });
    m_scope.registerFactory<UrlLauncher>([this] { return std::make_unique<UrlLauncher>(m_platform.urlOpener.get()); });
    m_scope.registerFactory<ImageLoader>([] {
        ImageLoader::Options options;
        options.cacheFolder = ImageLoader::defaultCacheFolder();
        return std::make_unique<ImageLoader>(options);
    });

    QWidget *host = window.contentHost();
    QLayout *layout = host->layout() ? host->layout() : new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    RootOptions options;
    options.appearance = m_platform.appearance.get();
    m_root = new MorvaVPNApp(m_scope, std::move(options), host);
    layout->addWidget(m_root);

    followSignIn();
    // The tray and the notifications come right after the first frame, which
    // they would otherwise delay (the tray's first look-up of the desktop's
    // status notifier waits for the session bus). A close request before
    // then starts the tray at once and leaves the answer to it.
    QObject::connect(m_root, &MorvaVPNApp::firstFrameShown, m_root, [this] { startTray(); });
    // Started hidden, no frame comes until the user opens the window from the tray.
    if (!window.isVisible())
        startTray();
    QObject::disconnect(m_hideOnClose);
    m_hideOnClose = QObject::connect(&window, &WindowManager::closeRequested, m_root, [this] {
        startTray();
        m_tray->onWindowClose();
    });
}

void AppMain::startTray()
{
    if (m_tray)
        return;
    WindowManager &window = *m_platform.windowManager;
    // The tray decides from now on what closing the window means.
    QObject::disconnect(m_hideOnClose);
    m_tray = std::make_unique<DesktopTray>(m_scope, m_platform.tray.get(), window);
    m_tray->start();
    if (!m_platform.notifier)
        return;
    m_notifications = std::make_unique<ConnectionNotifications>(m_scope.get<VpnProvider>(),
                                                                m_scope.get<SettingsProvider>(), *m_platform.notifier);
    // Made together with what shows them, so that no alert is spent unseen.
    m_planAlerts = std::make_unique<PlanAlerts>(m_scope.get<VpnProvider>(), m_scope.get<SettingsProvider>(),
                                                *m_services->storage, m_services->scheduler,
                                                [] { return QDateTime::currentDateTime(); });
    m_planAlertNotifications = std::make_unique<PlanAlertNotifications>(
        *m_planAlerts, m_scope.get<SettingsProvider>(), m_scope.get<AuthProvider>(), m_scope.get<UrlLauncher>(),
        *m_platform.notifier);
    syncSignedInWork();
}

// Work that needs a signed-in account starts once the sign-in check has
// passed and stops at sign-out.
void AppMain::followSignIn()
{
    m_refreshSchedule = std::make_unique<SubscriptionRefreshSchedule>(m_scope.get<VpnProvider>(), m_services->scheduler,
                                                                      [] { return QDateTime::currentDateTime(); });
    m_startUpConnect = std::make_unique<StartUpConnect>(m_scope.get<VpnProvider>(), *m_services->storage);
    if (m_platform.loginItem)
        m_loginItemSync = std::make_unique<LoginItemSync>(m_scope.get<SettingsProvider>(), *m_platform.loginItem);
    QObject::connect(&m_scope.get<AuthProvider>(), &AuthProvider::changed, m_root, [this] { syncSignedInWork(); });
    syncSignedInWork();
}

void AppMain::syncSignedInWork()
{
    const AuthProvider &auth = m_scope.get<AuthProvider>();
    if (!auth.initialized() || !auth.isAuthenticated()) {
        m_refreshSchedule->stop();
        if (m_planAlerts)
            m_planAlerts->stop();
        return;
    }
    m_refreshSchedule->start();
    if (m_planAlerts)
        QCoro::connect(m_planAlerts->start(), m_root.data(), [] {});
    QCoro::connect(m_startUpConnect->signedIn(), m_root.data(), [] {});
}

void AppMain::showWindow()
{
    WindowManager &window = *m_platform.windowManager;
    // A close request reaches the application instead of closing the window;
    // until the tray exists it only hides the window.
    window.setPreventClose(true);
    m_hideOnClose = QObject::connect(&window, &WindowManager::closeRequested, &window, [&window] { window.hide(); });
    // Started at login the program waits in the tray; without a tray nothing
    // could bring the window back, so it is shown after all.
    if (m_options.startedAtLogin && m_platform.tray && m_platform.tray->isAvailable())
        return;
    window.show();
    window.focus();
}

} // namespace morva
