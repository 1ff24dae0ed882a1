#pragma once

// The home screen in a window of its own, over a real VpnProvider: the
// scripted engine for the tunnel, the stand-in service on loopback for the
// subscription and the announcement, a hand-moved clock for the animations,
// and a URL opener that records what it is given.

#include "fake_service.h"
#include "platform/qt/memory_stores.h"
#include "providers/auth_provider.h"
#include "providers/url_launcher.h"
#include "providers/root_scope.h"
#include "providers/settings_provider.h"
#include "providers/vpn_provider.h"
#include "services/account/api_service.h"
#include "services/account/device_identity_service.h"
#include "services/account/storage_service.h"
#include "services/subscription/subscription_service.h"
#include "manual_motion.h"
#include "ui/app/router.h"
#include "ui/app/screen_table.h"
#include "ui/gallery/scripted_engine.h"
#include "ui/images/image_loader.h"
#include "ui/l10n/localization_support.h"
#include "ui/screens/home/home_screen.h"
#include "ui/theme/theme_context.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <qcoro/qcorotask.h>

#include <memory>

namespace morva::testing {

inline const QString kAnnouncementPath = QStringLiteral("/api/mobile/v1/announcement");
inline const QString kSubscriptionPath = QStringLiteral("/api/mobile/v1/vpn/subscription");

// How a HomeFixture is set up.
struct HomeOptions {
    QString language = QStringLiteral("en");  // of the interface
    // The stored language setting, when it differs from the interface's.
    std::optional<QString> languageSetting;
    bool dark = true;
    VpnProviderTimings timings;
};

struct HomeFixture {
    using Options = HomeOptions;

    fake::FakeService service;
    MemoryKeyStore *keys = nullptr;
    StorageService *storage = nullptr;
    FixedDeviceInfo device;
    std::unique_ptr<DeviceIdentityService> identity;
    std::unique_ptr<ApiService> api;
    std::unique_ptr<SubscriptionService> subscriptions;
    ScriptedEngine engine;
    RecordingUrlOpener opener;
    testing::ManualMotion motion;  // the animations' clock, moved by advance()
    RootScope scope;
    Router router{{QStringLiteral("/home"), QStringLiteral("/servers")}, [](const QString &path) { return path; }};
    std::unique_ptr<QWidget> window;
    HomeScreen *screen = nullptr;

    explicit HomeFixture(Options options = {})
    {
        if (!service.listen())
            qFatal("the stand-in service cannot listen");
        auto keyStore = std::make_unique<MemoryKeyStore>();
        keys = keyStore.get();
        storage = &StorageService::install(
            std::make_unique<StorageService>(std::move(keyStore), std::make_unique<MemoryPreferences>()));
        QCoro::waitFor(storage->init());
        // Signed in already, as after an earlier start.
        const auto [access, refresh] = service.issueTokens(QString::fromLatin1(fake::FakeService::kUserEmail));
        QCoro::waitFor(storage->setAccessToken(access));
        QCoro::waitFor(storage->setRefreshToken(refresh));

        identity = std::make_unique<DeviceIdentityService>(*storage, device);
        api = std::make_unique<ApiService>(service.baseUrl(), *storage, *identity);
        subscriptions = std::make_unique<SubscriptionService>(*identity);
        scope.registerFactory<VpnProvider>([this, timings = options.timings] {
            return std::make_unique<VpnProvider>(api.get(), &engine, storage, subscriptions.get(), nullptr, timings);
        });
        scope.registerFactory<SettingsProvider>([this] { return std::make_unique<SettingsProvider>(*storage); });
        scope.registerFactory<AuthProvider>([this] { return std::make_unique<AuthProvider>(*api, *storage, DemoAccount{}); });
        scope.registerFactory<ImageLoader>([] { return std::make_unique<ImageLoader>(ImageLoader::Options{}); });
        scope.registerFactory<UrlLauncher>([this] { return std::make_unique<UrlLauncher>(&opener); });
        QCoro::waitFor(settings().setLanguage(options.languageSetting.value_or(options.language)));

        window = std::make_unique<QWidget>();
        window->resize(460, 780);
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, options.dark ? QColor(0x0A0D14) : QColor(0xF6F7FB));
        window->setPalette(palette);
        window->setAutoFillBackground(true);
        motion.over(window.get());
        ThemeContext theme;
        theme.dark = options.dark;
        theme.colors = options.dark ? AppColors::dark() : AppColors::light();
        setThemeContext(window.get(), theme);
        setActiveLocalizations(window.get(), lookupAppLocalizations(QLocale(options.language)));
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
    }

    ~HomeFixture()
    {
        window.reset();
        scope.tearDown();
    }

    VpnProvider &vpn() { return scope.get<VpnProvider>(); }
    SettingsProvider &settings() { return scope.get<SettingsProvider>(); }
    AuthProvider &auth() { return scope.get<AuthProvider>(); }

    // Builds the screen as the location table does and shows it; returns once
    // the two loads it starts after its first frame have both been answered.
    HomeScreen &enter()
    {
        QSignalSpy notified(&vpn(), &VpnProvider::changed);
        delete screen;
        ScreenContext context{scope, router};
        screen = new HomeScreen(context, window.get());
        window->layout()->addWidget(screen);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the test window was never exposed");
        // The subscription and the announcement each notify once when done.
        if (!QTest::qWaitFor([&] { return notified.count() >= 2; }, 10000))
            qFatal("the screen's loads did not finish");
        return *screen;
    }

    // Moves the animations' clock and lets them step once.
    void advance(qint64 ms)
    {
        motion.advance(ms);
    }

    QList<fake::FakeService::Recorded> announcementRequests() const
    {
        return service.requestsTo(kAnnouncementPath);
    }
};

} // namespace morva::testing
