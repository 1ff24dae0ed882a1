// Shows the servers screen with the sample servers in a real window and waits
// for a server to be picked; then prints "picked <name>" and ends. Driven by
// atspi_servers.py through the accessibility tree.

#include "servers_fixture.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MorvaVPN servers"));

    morva::testing::ServersRoot root;
    if (!root.enter()) {
        std::fprintf(stderr, "servers_atspi_host: the servers screen did not open\n");
        return 2;
    }
    root.show(morva::testing::sampleServers(), 0);

    QObject::connect(&root.app->router(), &morva::Router::locationChanged, &application, [&root](const QString &path) {
        if (path != u"/home")
            return;
        std::printf("picked %s\n", root.vpn.selected() ? qPrintable(root.vpn.selected()->name) : "nothing");
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    // The driver gives up long before; this only keeps a lost run from hanging.
    QTimer::singleShot(std::chrono::seconds(90), qApp, [] { QCoreApplication::exit(3); });
    return QApplication::exec();
}
