#include "app_main.h"
#include "assets/brand_assets.h"
#include "main_window.h"
#include "platform/qt/start_up_warm_up.h"
#include "platform/qt/single_instance.h"
#include "register_plugins.h"
#include "terminal_options.h"
#ifdef MORVA_TEST_HOOKS
#include "test_hooks.h"
#endif

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char *argv[])
{
    if (const std::optional<int> status = morva::answerTerminalOption(argc, argv))
        return *status;
#ifdef __GLIBC__
    // Pictures decoded once at start-up (the artwork, the first frames) are
    // large and short-lived. glibc raises its mmap threshold after the first
    // such block is freed and then keeps later ones on the heap, where the
    // freed space stays part of the process for as long as it runs. A fixed
    // threshold hands every large block back to the system when it is freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    // Both overlap with connecting to the display and building the window
    // instead of waiting in front of the first frame or just after it. The
    // fonts are first used after the first frame, long after the
    // configuration is read; neither thread is waited for before the end.
    std::jthread fontConfiguration(morva::readFontConfiguration);
    QApplication application(argc, argv);
    std::jthread sessionBus(morva::openSessionBus);
    QApplication::setApplicationName(QStringLiteral("MorvaVPN"));
    QApplication::setOrganizationDomain(QStringLiteral("morvavpn.com"));
    QApplication::setDesktopFileName(QStringLiteral("com.morvavpn.morvavpn"));
    QApplication::setWindowIcon(QPixmap::fromImage(morva::assets::readArtwork(morva::assets::kWindowIcon)));

    // A second start brings the running program's window forward and ends.
    morva::SingleInstance instance;
    if (!instance.claim())
        return 0;

    // Guarded: the application may destroy the window itself (the tray's Quit).
    QPointer<morva::MainWindow> window = new morva::MainWindow;
    // The program ends once its window is gone (the tray's Quit destroys it).
    QObject::connect(window, &QObject::destroyed, &application, &QCoreApplication::quit);

    morva::PlatformServices platform = morva::registerGeneratedPlugins(window);
    QObject::connect(&instance, &morva::SingleInstance::activationRequested, &application, [&platform] {
        if (morva::WindowManager *manager = platform.windowManager.get()) {
            manager->show();
            manager->focus();
        }
    });

    const bool startedAtLogin = QCoreApplication::arguments().contains(QLatin1String(morva::kAutostartArgument));
#ifdef MORVA_TEST_HOOKS
    morva::AppMainOptions options = morva::testHookOptions();
    options.startedAtLogin = startedAtLogin;
    morva::AppMain app(platform, options);
    QCoro::connect(app.run(), &application, [&app] { morva::applyTestHooks(app); });
#else
    morva::AppMain app(platform, morva::AppMainOptions{{}, startedAtLogin});
    QCoro::connect(app.run(), &application, [] {});
#endif
    const int status = QApplication::exec();
    delete window;
    return status;
}
