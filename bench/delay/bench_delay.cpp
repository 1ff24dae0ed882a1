// The delay test with a large subscription.
//
//   bench_delay [--servers N] [--host ADDRESS] [--tcp] [--batch N]
//
// Measures N servers (5,000 by default), Shadowsocks links to ADDRESS
// (127.0.0.1 by default: ports where nothing listens, so each answer comes at
// once and the machinery itself is what is timed), through the sing-box of the
// build, or by TCP connect time with --tcp. A 10 ms timer runs on the same event
// loop the whole time; its largest lateness is how long the loop (the window,
// in the program) was kept from other work. Prints the time to the first result
// and to the last, results per second, the timer's lateness (median, 99th
// percentile, largest), this process's peak RSS and the largest sing-box run's.
// No target is checked.

#include "providers/delay_provider.h"
#include "services/delay/delay_tester.h"
#include "utils/scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace morva;

QString argumentAfter(const QStringList &arguments, const QString &name, const QString &fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : fallback;
}

QList<VpnProfile> makeServers(int count, const QString &host)
{
    // aes-128-gcm with a password of "bench"; ports 40000 and up.
    const QString userInfo = QString::fromLatin1(QByteArray("aes-128-gcm:bench").toBase64());
    QList<VpnProfile> servers;
    servers.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Node %1").arg(i + 1, 5, 10, QLatin1Char('0'));
        servers.append(
            VpnProfile{name, std::nullopt,
                       QStringLiteral("ss://%1@%2:%3#%4").arg(userInfo, host).arg(40000 + i % 20000).arg(name), true});
    }
    return servers;
}

double peakRssMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

double percentile(std::vector<qint64> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return double(values[std::min(values.size() - 1, std::size_t(share * double(values.size())))]);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int count = argumentAfter(arguments, QStringLiteral("--servers"), QStringLiteral("5000")).toInt();
    const QString host = argumentAfter(arguments, QStringLiteral("--host"), QStringLiteral("127.0.0.1"));
    const bool tcp = arguments.contains(QStringLiteral("--tcp"));
    DelayTestOptions options;
    options.batchSize = argumentAfter(arguments, QStringLiteral("--batch"), QString::number(options.batchSize)).toInt();
    const std::optional<QString> singbox = tcp || QByteArray(MORVA_SINGBOX_BINARY).isEmpty()
        ? std::nullopt
        : std::optional(QStringLiteral(MORVA_SINGBOX_BINARY));

    DelayTester tester([singbox] { return singbox; }, options);
    QtScheduler scheduler;
    DelayProvider delays(tester, scheduler);
    const QList<VpnProfile> servers = makeServers(count, host);

    std::vector<qint64> lateness;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        lateness.push_back(std::max<qint64>(0, now - lastTick - 10));
        lastTick = now;
    });

    int results = 0;
    int answered = 0;
    qint64 firstAt = -1;
    QObject::connect(&delays, &DelayProvider::measured, [&](const QString &name) {
        if (firstAt < 0)
            firstAt = clock.elapsed();
        ++results;
        if (delays.resultFor(name)->milliseconds)
            ++answered;
    });
    QObject::connect(&delays, &DelayProvider::changed, &app, [&] {
        if (!delays.measuring())
            app.quit();
    });

    clock.start();
    tick.start();
    delays.measure(servers, DelayProvider::Trigger::refresh);
    app.exec();
    const qint64 total = clock.elapsed();

    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    std::printf("servers %d, %s, batches of %lld, host %s\n", count, singbox ? "HTTP through sing-box" : "TCP connect",
                static_cast<long long>(options.batchSize), qPrintable(host));
    std::printf("results %d (answered %d), first after %lld ms, all after %lld ms, %.0f results/s\n", results, answered,
                static_cast<long long>(firstAt), static_cast<long long>(total),
                total > 0 ? results * 1000.0 / double(total) : 0.0);
    std::printf("event loop lateness (10 ms timer, %zu ticks): median %.0f ms, p99 %.0f ms, largest %.0f ms\n",
                lateness.size(), percentile(lateness, 0.5), percentile(lateness, 0.99),
                lateness.empty() ? 0.0 : double(*std::max_element(lateness.begin(), lateness.end())));
    std::printf("peak RSS: this process %.1f MiB, largest sing-box run %.1f MiB\n", peakRssMiB(),
                children.ru_maxrss / 1024.0);
    return results == count ? 0 : 1;
}
