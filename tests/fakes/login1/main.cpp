// fake-login1: logind's manager as far as sleep goes, for tests.
//
// Owns org.freedesktop.login1 on the system bus (DBUS_SYSTEM_BUS_ADDRESS names
// the test's private one) and prints "ready". Each line on standard input,
// "sleep" or "resume", emits PrepareForSleep(true) or PrepareForSleep(false)
// from /org/freedesktop/login1 and prints "sent <line>". Ends when standard
// input closes.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

bool emitPrepareForSleep(QDBusConnection &bus, bool sleeping)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                     QStringLiteral("org.freedesktop.login1.Manager"),
                                                     QStringLiteral("PrepareForSleep"));
    signal << sleeping;
    return bus.send(signal);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
        std::fprintf(stderr, "fake-login1: cannot own org.freedesktop.login1: %s\n",
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, got);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (line != "sleep" && line != "resume") {
                std::fprintf(stderr, "fake-login1: unknown line \"%s\"\n", line.constData());
                continue;
            }
            if (!emitPrepareForSleep(bus, line == "sleep"))
                std::fprintf(stderr, "fake-login1: the signal was not sent\n");
            bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                    QStringLiteral("/org/freedesktop/DBus"),
                                                    QStringLiteral("org.freedesktop.DBus"),
                                                    QStringLiteral("GetId")));  // the signal has left once this returns
            std::printf("sent %s\n", line.constData());
            std::fflush(stdout);
        }
    });
    return app.exec();
}
