// Filtering and memory of the servers screen with a large subscription.
//
//   bench_servers [--servers N] [--rounds N]
//
// Opens the application root at "/servers" over the scripted holders (off
// screen unless QT_QPA_PLATFORM says otherwise), loads N servers (5,000 by
// default) into VpnProvider and types search words into the field one
// character at a time, each word `rounds` times. For every key press:
//   update   the field's text change handled: the query lower-cased, the
//            servers filtered and the list model replaced;
//   frame    update plus the list's layout and one synchronous repaint of the
//            screen.
// The first character of a word is also reported on its own: it searches
// every server, the later ones only the rows left by the one before.
// Also: one repaint after scrolling the list by a wheel step, VmRSS with the
// screen shown and empty, then with the N servers listed, and every server's
// delay arriving in one burst (the delay column's worst case: the tester
// delivers at most 16 at a time) with one repaint after it.
// Prints medians, 90th percentiles and maxima; no targets are checked.

#include "providers/delay_provider.h"
#include "providers/vpn_provider.h"
#include "ui/app/morva_vpn_app.h"
#include "ui/app/router.h"
#include "ui/gallery/scripted_root.h"
#include "ui/screens/servers/server_list_view.h"
#include "ui/screens/servers/server_search_field.h"
#include "ui/screens/servers/servers_listing.h"
#include "ui/screens/servers/servers_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using morva::VpnProfile;

double rssMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Names in the shapes subscriptions use: a flag in front, a country in front,
// or neither; each with a city and a running number. Links of a typical length.
QList<VpnProfile> makeServers(int count)
{
    const char *stems[] = {
        "🇩🇪 Frankfurt",
        "Germany Berlin",
        "Almanya Nürnberg",
        "🇳🇱 — Amsterdam",
        "Netherlands Rotterdam",
        "USA - New York",
        "ABD Dallas",
        "United States Seattle",
        "🇫🇷 Paris",
        "France Marseille",
        "Türkiye İstanbul",
        "Turkey Ankara",
        "🇯🇵 | Tokyo",
        "Japan Osaka",
        "Singapore",
        "🇨🇦 Toronto",
        "Canada Montreal",
        "Poland Warsaw",
        "Switzerland Zürich",
        "Finland Helsinki",
        "Sweden Stockholm",
        "🇬🇧 London",
        "United Kingdom Manchester",
        "Premium Node",
        "Fast Server",
    };
    constexpr int kStems = int(sizeof stems / sizeof *stems);
    QList<VpnProfile> servers;
    servers.reserve(count);
    for (int index = 0; index < count; ++index) {
        const QString name = QString::fromUtf8(stems[index % kStems])
            + QStringLiteral(" %1").arg(index / kStems + 1, 3, 10, QLatin1Char('0'));
        const QString uri
            = QStringLiteral(
                  "vless://8f0c6f3e-2b1d-4c5a-9e7f-%1@node%2.example.test:443"
                  "?security=reality&sni=www.example.com&fp=chrome&pbk=Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnAw"
                  "&sid=6ba85179e30d4fc2&type=tcp&flow=xtls-rprx-vision#")
                  .arg(index, 12, 10, QLatin1Char('0'))
                  .arg(index)
            + name;
        servers.append(VpnProfile{name, std::nullopt, uri, true});
    }
    return servers;
}

struct Spread {
    double median = 0;
    double p90 = 0;
    double max = 0;
};

Spread spreadOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const auto at = [&values](double fraction) {
        return values[std::min(values.size() - 1, std::size_t(fraction * double(values.size())))];
    };
    return {at(0.5), at(0.9), values.back()};
}

void print(const char *name, const Spread &spread, std::size_t samples)
{
    std::printf("%-38s median %8.3f ms   p90 %8.3f ms   max %8.3f ms   (%zu samples)\n", name, spread.median,
                spread.p90, spread.max, samples);
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    int serverCount = 5000;
    int rounds = 20;
    const QStringList args = QApplication::arguments();
    for (int index = 1; index + 1 < args.size(); ++index) {
        if (args[index] == u"--servers")
            serverCount = std::max(1, args[++index].toInt());
        else if (args[index] == u"--rounds")
            rounds = std::max(1, args[++index].toInt());
    }

    morva::ScriptedRoot root;
    morva::RootOptions options;
    options.redirect = [](const QString &path) { return path; };
    morva::MorvaVPNApp app(root.scope, std::move(options));
    app.resize(460, 860);
    app.show();
    if (!QTest::qWaitForWindowExposed(&app)) {
        std::fprintf(stderr, "bench_servers: the window was never exposed\n");
        return 1;
    }
    app.router().go(QStringLiteral("/servers"));
    auto *screen = qobject_cast<morva::ServersScreen *>(app.currentScreen());
    auto &vpn = root.scope.get<morva::VpnProvider>();
    // The refresh on entry fails against the unreachable stand-in address; wait it out.
    if (!screen || !QTest::qWaitFor([&vpn] { return vpn.errorCode().has_value(); })) {
        std::fprintf(stderr, "bench_servers: the servers screen did not settle\n");
        return 1;
    }
    QTest::qWait(200);
    const double rssEmpty = rssMiB();

    morva::VpnPreview preview;
    preview.profiles = makeServers(serverCount);
    preview.selected = preview.profiles.at(serverCount / 2);
    vpn.showPreview(preview);
    screen->repaint();
    QTest::qWait(200);
    const double rssListed = rssMiB();

    // Pure filtering, for comparison with the screen's whole update.
    std::vector<double> filterOnly;
    // Lower-case on purpose: capitals take the same path through serverQuery.
    const QStringList words{QStringLiteral("germany berlin 1"), QStringLiteral("usa - new york"),
                            QStringLiteral("japan osaka 00"),   QStringLiteral("premium node 19"),
                            QStringLiteral("İstanbul"),         QStringLiteral("zz")};
    std::vector<double> updates;
    std::vector<double> frames;
    // The first character searches every server and usually leaves thousands
    // of rows; later ones search the previous rows only.
    std::vector<double> firstUpdates;
    std::vector<double> firstFrames;
    morva::ServerSearchField *field = screen->searchField();
    for (int round = 0; round < rounds; ++round) {
        for (const QString &word : words) {
            field->clear();
            QCoreApplication::processEvents();
            for (qsizetype length = 1; length <= word.size(); ++length) {
                const QString text = word.left(length);
                QElapsedTimer pure;
                pure.start();
                const auto rows = morva::filterServers(vpn.profiles(), morva::serverQuery(text));
                filterOnly.push_back(msSince(pure));
                Q_UNUSED(rows);

                QElapsedTimer timer;
                timer.start();
                field->setText(text);
                const double update = msSince(timer);
                QCoreApplication::sendPostedEvents();
                screen->repaint();
                const double frame = msSince(timer);
                updates.push_back(update);
                frames.push_back(frame);
                if (length == 1) {
                    firstUpdates.push_back(update);
                    firstFrames.push_back(frame);
                }
            }
        }
    }

    field->clear();
    QCoreApplication::processEvents();
    std::vector<double> scrolls;
    QScrollBar *bar = screen->list()->verticalScrollBar();
    for (int step = 0; step < 400 && bar->value() < bar->maximum(); ++step) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(bar->value() + bar->singleStep() * 5);
        screen->list()->viewport()->repaint();
        scrolls.push_back(msSince(timer));
    }
    QCoreApplication::processEvents();
    const double rssScrolled = rssMiB();

    for (qsizetype position = 0; position < preview.profiles.size(); ++position)
        root.delays.answers.insert(preview.profiles[position].name,
                                   morva::DelayResult{int(20 + position % 1500), morva::DelayKind::http});
    QElapsedTimer burst;
    burst.start();
    root.scope.get<morva::DelayProvider>().measure(vpn.profiles(), morva::DelayProvider::Trigger::refresh);
    const double burstMs = msSince(burst);
    QElapsedTimer delayFrame;
    delayFrame.start();
    screen->repaint();
    const double delayFrameMs = msSince(delayFrame);

    std::printf("servers screen, %d servers, %d rounds of %lld words typed one character at a time\n", serverCount,
                rounds, static_cast<long long>(words.size()));
    print("filter only (pure function)", spreadOf(filterOnly), filterOnly.size());
    print("key press: model update", spreadOf(updates), updates.size());
    print("key press: update + layout + paint", spreadOf(frames), frames.size());
    print("  first character: model update", spreadOf(firstUpdates), firstUpdates.size());
    print("  first character: + layout + paint", spreadOf(firstFrames), firstFrames.size());
    print("scroll 120 px + repaint", spreadOf(scrolls), scrolls.size());
    std::printf("VmRSS  screen shown, no servers   %7.1f MiB\n", rssEmpty);
    std::printf("VmRSS  %d servers listed        %7.1f MiB  (+%.1f MiB)\n", serverCount, rssListed,
                rssListed - rssEmpty);
    std::printf("VmRSS  after scrolling through   %7.1f MiB\n", rssScrolled);
    std::printf("%d delays in one burst: %.1f ms (%.4f ms each), then one repaint %.3f ms\n", serverCount, burstMs,
                burstMs / serverCount, delayFrameMs);
    return 0;
}
