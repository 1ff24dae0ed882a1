// Shows one location of the interface on the display, signed in with the demo
// account, for the test that reads and drives it through the accessibility
// tree: screens_atspi_host /settings | /account

#include "providers/auth_provider.h"
#include "ui/app/morva_vpn_app.h"
#include "ui/app/router.h"
#include "ui/gallery/scripted_root.h"

#include <QApplication>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("morva-screens"));
    if (argc != 2) {
        std::fprintf(stderr, "usage: screens_atspi_host <location>\n");
        return 2;
    }
    const QString location = QString::fromLocal8Bit(argv[1]);

    morva::ScriptedRoot root;
    morva::RootOptions options;
    options.splashMinimum = std::chrono::milliseconds(0);
    morva::MorvaVPNApp app(root.scope, std::move(options));
    app.resize(460, 860);
    app.setWindowTitle(QStringLiteral("MorvaVPN"));
    app.show();

    // The demo account signs in once the start-up check has found nobody.
    morva::AuthProvider &auth = root.scope.get<morva::AuthProvider>();
    QTimer waiting;
    QObject::connect(&waiting, &QTimer::timeout, &app, [&] {
        if (!auth.initialized())
            return;
        waiting.stop();
        const morva::DemoAccount demo = morva::ScriptedRoot::demoAccount();
        QCoro::waitFor(auth.login(demo.email, demo.password));
        app.router().go(location);
    });
    waiting.start(50);
    return QApplication::exec();
}
