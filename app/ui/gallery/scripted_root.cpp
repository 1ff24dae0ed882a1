#include "ui/gallery/scripted_root.h"

#include "providers/delay_provider.h"
#include "providers/url_launcher.h"
#include "providers/vpn_provider.h"
#include "ui/images/image_loader.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <qcoro/qcorotask.h>

namespace morva {

ScriptedRoot::ScriptedRoot(QLocale systemLocale, QString apiBaseUrl)
{
    auto keyStore = std::make_unique<MemoryKeyStore>();
    auto prefs = std::make_unique<MemoryPreferences>();
    keys = keyStore.get();
    preferences = prefs.get();
    storage = &StorageService::install(std::make_unique<StorageService>(std::move(keyStore), std::move(prefs)));
    QCoro::waitFor(storage->init());
    identity = std::make_unique<DeviceIdentityService>(*storage, deviceInfo);
    api = std::make_unique<ApiService>(apiBaseUrl, *storage, *identity);
    subscriptions = std::make_unique<SubscriptionService>(*identity);
    scope.registerFactory<DelayProvider>([this] { return std::make_unique<DelayProvider>(delays, scheduler); });
    scope.registerFactory<VpnProvider>([this] {
        return std::make_unique<VpnProvider>(api.get(), &engine, storage, subscriptions.get(),
                                             &scope.get<DelayProvider>());
    });
    scope.registerFactory<UrlLauncher>([this] { return std::make_unique<UrlLauncher>(launcherOpener); });
    // No disk cache: pictures live in memory for the run only.
    scope.registerFactory<ImageLoader>([] { return std::make_unique<ImageLoader>(ImageLoader::Options{}); });
    scope.registerFactory<AuthProvider>(
        [this] { return std::make_unique<AuthProvider>(*api, *storage, demoAccount()); });
    scope.registerFactory<SettingsProvider>(
        [this, systemLocale] { return std::make_unique<SettingsProvider>(*storage, systemLocale); });
}

ScriptedRoot::~ScriptedRoot()
{
    // Screens start loads they do not wait for; let the answers (a refused
    // connection, as a rule) arrive, so that no request outlives its client.
    QElapsedTimer waiting;
    waiting.start();
    while (api && api->requestsInFlight() > 0 && waiting.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    scope.tearDown();
}

DemoAccount ScriptedRoot::demoAccount()
{
    // Long enough for the sign-in form's password check, so it signs in through the screen too.
    return DemoAccount{QStringLiteral("demo@example.test"), QStringLiteral("demo-pass")};
}

} // namespace morva
