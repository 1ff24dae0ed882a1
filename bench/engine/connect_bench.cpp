// Time from VpnProvider.connect() to `connected`, against the real daemon (in
// this process, on a background thread) and the stand-in sing-box. Run once
// with the engine's real one-second status polls and once with 10 ms polls to
// show what the rest of the road costs.

#include "helper_fixture.h"
#include "providers/vpn_provider.h"
#include "services/engine/helper_client.h"
#include "services/engine/vpn_engine_desktop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace std::chrono_literals;
using morva::helper::test::HelperFolder;
using morva::helper::test::RunningHelper;

namespace {

// Beyond the connect watchdog: a road that neither connects nor fails by then is stuck.
constexpr auto kConnectLimit = 30s;

double medianMs(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

bool measure(const char *label, std::chrono::milliseconds pollInterval, int rounds)
{
    HelperFolder folder;
    RunningHelper daemon(folder);
    morva::HelperClient client(QString::fromStdString(folder.paths().socketPath));
    morva::DesktopEngineTimings timings;
    timings.pollInterval = pollInterval;
    morva::VpnEngineDesktop engine(client, morva::HelperInstallSource{}, timings);
    morva::VpnProvider provider(nullptr, &engine, nullptr, nullptr, nullptr);
    QCoro::waitFor(provider.switchTo(morva::VpnProfile{
        QStringLiteral("Bench"), std::nullopt,
        QStringLiteral("vless://0b8a2f3c-7d4e-4f11-9a6b-2c5d8e9f1a3b@eu1.example.net:443?security=tls#Bench"), true}));

    std::vector<double> total;
    std::vector<double> handOver;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        QCoro::waitFor(provider.connect());
        handOver.push_back(timer.nsecsElapsed() / 1e6);
        QEventLoop loop;
        QTimer::singleShot(kConnectLimit, &loop, &QEventLoop::quit);
        QObject::connect(&provider, &morva::VpnProvider::changed, &loop, [&] {
            if (provider.state() == morva::VpnState::connected || provider.state() == morva::VpnState::error)
                loop.quit();
        });
        if (provider.state() != morva::VpnState::connected)
            loop.exec();
        if (provider.state() != morva::VpnState::connected) {
            std::fprintf(stderr, "%s not connected (error code \"%s\")\n", label,
                         qPrintable(provider.errorCode().value_or(QString())));
            return false;
        }
        total.push_back(timer.nsecsElapsed() / 1e6);
        QCoro::waitFor(provider.disconnect());
    }
    std::printf("%-28s connect() returned after %7.2f ms (ping + START), connected after %8.2f ms "
                "(median of %d)\n",
                label, medianMs(handOver), medianMs(total), rounds);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (!measure("real 1 s status polls:", 1000ms, 5) || !measure("10 ms status polls:", 10ms, 20))
        return 1;
    return 0;
}
