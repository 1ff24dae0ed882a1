#include "app_main.h"
#include "main_window.h"
#include "register_plugins.h"

#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <qcoro/qcorotask.h>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MorvaVPN"));
    QApplication::setOrganizationDomain(QStringLiteral("morvavpn.com"));
    QApplication::setDesktopFileName(QStringLiteral("com.morvavpn.morvavpn"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/images/morva-crest.png")));

    // Guarded: the application may destroy the window itself (the tray's Quit).
    QPointer<morva::MainWindow> window = new morva::MainWindow;
    // The program ends once its window is gone (the tray's Quit destroys it).
    QObject::connect(window, &QObject::destroyed, &application, &QCoreApplication::quit);

    morva::PlatformServices platform = morva::registerGeneratedPlugins(window);
    morva::AppMain app(platform);
    QCoro::connect(app.run(), &application, [] {});
    const int status = QApplication::exec();
    delete window;
    return status;
}
