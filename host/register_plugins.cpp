/*
 * Builds the platform services one after another, with the macOS or the Linux implementation
 * chosen at compile time. Each is made by a small factory that runs inside a guard, which turns an
 * exception into a console line and lets the next service be tried. The result can therefore have
 * empty slots, and callers must test a slot before using it, as a missing service is not reported
 * in any other way.
 */
#include "register_plugins.h"

#include "platform/linux/polkit_local_authentication.h"
#include "platform/qt/json_preferences_store.h"
#include "platform/qt/login_item_files.h"
#include "platform/qt/qt_screen_info.h"
#include "platform/qt/qt_tray.h"
#include "platform/qt/qt_url_opener.h"
#include "platform/qt/qt_window_manager.h"
#include "platform/qt/system_device_info.h"
#ifdef __APPLE__
#include "platform/qt/keychain_key_store.h"
#include "platform/macos/system_appearance_macos.h"
#else
#include "platform/linux/dbus_notifier.h"
#include "platform/linux/secret_service_key_store.h"
#include "platform/linux/system_appearance_linux.h"
#endif

#include <cstdio>
#include <exception>

namespace morva {

namespace {

// One service failing to come up must not keep the others away: it is left
// out with a line on the console.
template <typename Service, typename Make>
void registerGuarded(const char *name, std::unique_ptr<Service> &slot, Make make)
{
    // The factory is called inside the try block, so an exception from a service's constructor is
    // caught here too. The assignment happens only after make() has returned, so on failure slot
    // keeps the value it had.
    try {
        slot = make();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "MorvaVPN: the %s service is unavailable: %s\n", name, error.what());
    } catch (...) {
        // An exception not derived from std::exception offers no what(), so only the service's
        // name is printed.
        std::fprintf(stderr, "MorvaVPN: the %s service is unavailable\n", name);
    }
}

} // namespace

PlatformServices registerGeneratedPlugins(QWidget *mainWindow)
{
    PlatformServices services;
    registerGuarded("device information", services.deviceInfo, [] { return std::make_unique<SystemDeviceInfo>(); });
#ifdef __APPLE__
    registerGuarded("secure key store", services.secureKeyStore, [] { return std::make_unique<KeychainKeyStore>(); });
#else
    registerGuarded("secure key store", services.secureKeyStore,
                    [] { return std::make_unique<SecretServiceKeyStore>(); });
#endif
    registerGuarded("local authentication", services.localAuthentication,
                    [] { return std::make_unique<PolkitLocalAuthentication>(); });
    registerGuarded("screen information", services.screenInfo,
                    [mainWindow] { return std::make_unique<QtScreenInfo>(mainWindow); });
    registerGuarded("preferences", services.preferences, [] { return std::make_unique<JsonPreferencesStore>(); });
    registerGuarded("tray", services.tray, [] { return std::make_unique<QtTray>(); });
    registerGuarded("URL opener", services.urlOpener, [] { return std::make_unique<QtUrlOpener>(); });
    registerGuarded("window manager", services.windowManager,
                    [mainWindow] { return std::make_unique<QtWindowManager>(mainWindow); });
#ifdef __APPLE__
    registerGuarded("appearance", services.appearance, [] { return std::make_unique<MacSystemAppearance>(); });
#else
    registerGuarded("appearance", services.appearance, [] { return std::make_unique<PortalSystemAppearance>(); });
    // Filled in this branch only; on macOS the notifier slot stays as PlatformServices created it.
    registerGuarded("notifications", services.notifier, [] { return std::make_unique<DBusNotifier>(); });
#endif
    // forThisSystem() is called inside the factory, not before it, so an exception from it is
    // guarded as well.
    registerGuarded("login item", services.loginItem,
                    [] { return std::make_unique<FileLoginItem>(FileLoginItem::forThisSystem()); });
    return services;
}

} // namespace morva
