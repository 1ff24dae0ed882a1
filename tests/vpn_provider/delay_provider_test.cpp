/*
 * Tests how server delays are measured, kept and used to choose a server, with scripted answers in
 * place of the network. Each test sets the answers, starts a measurement or a choice, and then
 * looks at the results and at the number of requests that were made. Time stands still until
 * advance() moves it, so limits of seconds and minutes are checked without waiting for them. The
 * last tests put a VpnProvider with a scripted engine on top, to see the chosen server reach the
 * engine.
 */
#include "providers/delay_provider.h"
#include "providers/vpn_provider.h"
#include "ui/gallery/scripted_delays.h"
#include "ui/gallery/scripted_engine.h"

#include "manual_scheduler.h"

#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotask.h>

#include <memory>

using namespace std::chrono_literals;

namespace morva {

namespace {

VpnProfile server(const QString &name, bool usable = true)
{
    return VpnProfile{name, std::nullopt, QStringLiteral("vless://id@%1.example:443#%1").arg(name), usable};
}

DelayResult answered(int ms)
{
    return DelayResult{ms, DelayKind::http};
}

// A result without a number: the server was asked and did not answer. That is different from
// std::nullopt, which resultFor() gives for a server with no result yet.
const DelayResult kTimeout{std::nullopt, DelayKind::http};

} // namespace

class DelayProviderTest : public QObject {
    Q_OBJECT

    ScriptedDelays delays;
    ManualScheduler scheduler;
    QDateTime clock;
    // Declared after the delays, the scheduler and the clock, which it works with, so it is
    // destroyed before them.
    std::unique_ptr<DelayProvider> provider;
    const QList<VpnProfile> servers{server("A"), server("B"), server("C")};

    // A connection holder over `engine` and these delays, listing `servers`, nothing selected.
    std::unique_ptr<VpnProvider> vpnWithServers(ScriptedEngine &engine)
    {
        // The engine and the delay provider are passed as plain pointers, so the tests declare the
        // engine before this object and let it go afterwards.
        auto vpn = std::make_unique<VpnProvider>(nullptr, &engine, nullptr, nullptr, provider.get());
        VpnPreview preview;
        preview.profiles = servers;
        vpn->showPreview(preview);
        return vpn;
    }

    // The provider has two sources of time: the clock for the age of results and the scheduler for
    // its waits. Both move by the same amount, the clock first, so that whatever the scheduler
    // runs already sees the new time.
    void advance(std::chrono::milliseconds by)
    {
        clock = clock.addMSecs(by.count());
        scheduler.advanceTo(scheduler.now() + by);
    }

private slots:
    void init()
    {
        // The scripted delays live as long as the test object, so what the previous test left in
        // them is cleared here.
        delays.answers.clear();
        delays.holdOpen = false;
        delays.requests.clear();
        delays.stops.clear();
        clock = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
        DelayTimings timings;
        // The lambda reads the member at each call, so the provider follows later changes of the
        // clock.
        timings.now = [this] { return clock; };
        provider = std::make_unique<DelayProvider>(delays, scheduler, timings);
    }
    void cleanup() { provider.reset(); }

    // The count includes the first opening. After 30 s the second opening is within the minute and
    // adds nothing, after 61 s it measures again, and a refresh measures even after 1 s.
    void openingMeasuresAtMostOnceAMinute_data()
    {
        QTest::addColumn<std::chrono::milliseconds>("later");
        QTest::addColumn<DelayProvider::Trigger>("trigger");
        QTest::addColumn<int>("measurements");
        QTest::newRow("reopened after 30 s") << std::chrono::milliseconds(30s) << DelayProvider::Trigger::screenOpened << 1;
        QTest::newRow("reopened after 61 s") << std::chrono::milliseconds(61s) << DelayProvider::Trigger::screenOpened << 2;
        QTest::newRow("refresh after 1 s") << std::chrono::milliseconds(1s) << DelayProvider::Trigger::refresh << 2;
    }
    void openingMeasuresAtMostOnceAMinute()
    {
        QFETCH(std::chrono::milliseconds, later);
        QFETCH(DelayProvider::Trigger, trigger);
        QFETCH(int, measurements);
        provider->measure(servers, DelayProvider::Trigger::screenOpened);
        advance(later);
        provider->measure(servers, trigger);
        QCOMPARE(delays.requests.size(), measurements);
    }

    void resultsArriveOneByOneAndAreKeptByName()
    {
        delays.answers = {{"A", answered(120)}, {"C", kTimeout}};
        // Keeps the run unfinished until release(), so the state in the middle of a measurement
        // can be looked at.
        delays.holdOpen = true;
        QSignalSpy measured(provider.get(), &DelayProvider::measured);
        provider->measure(servers, DelayProvider::Trigger::screenOpened);

        // One signal each for A and C. B has no scripted answer, so it has no result and the run
        // is still going.
        QCOMPARE(measured.size(), 2);
        QVERIFY(provider->measuring());
        QCOMPARE(provider->resultFor("A"), std::optional(answered(120)));
        QCOMPARE(provider->resultFor("B"), std::nullopt);
        QCOMPARE(provider->resultFor("C"), std::optional(kTimeout));
        delays.release();
        QTRY_VERIFY(!provider->measuring());
    }

    void aTunnelStopsTheMeasurementAndItResumesWhenDown()
    {
        delays.holdOpen = true;
        provider->measure(servers, DelayProvider::Trigger::screenOpened);
        QVERIFY(provider->measuring());

        provider->setTunnelActive(true);
        // The flag handed out with the first request is set, which tells that run to stop.
        QVERIFY(*delays.stops.first());
        QVERIFY(!provider->measuring());
        QVERIFY(provider->waiting());
        // Answers of the stopped run went through the tunnel: none is kept.
        delays.answers = {{"A", answered(40)}};
        provider->measure(servers, DelayProvider::Trigger::refresh);
        // The refresh was not dropped but put off: there is still one request, and the second
        // follows below when the tunnel goes down, without another call to measure().
        QCOMPARE(delays.requests.size(), 1);
        QCOMPARE(provider->resultFor("A"), std::nullopt);

        provider->setTunnelActive(false);
        QCOMPARE(delays.requests.size(), 2);
        QCOMPARE(delays.requests.last(), servers);
        QVERIFY(!provider->waiting());
        QCOMPARE(provider->resultFor("A"), std::optional(answered(40)));
        // Ends the run that is still held open, so that it does not outlast the test.
        delays.release();
    }

    void fastestTakesTheLowestFreshDelay_data()
    {
        QTest::addColumn<std::chrono::milliseconds>("age");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("measurements");
        // At four minutes the results still count, and B wins with 80 ms against 300 ms. At six
        // minutes they are too old, and in the new measurement B times out and C wins with 90 ms.
        QTest::newRow("fresh") << std::chrono::milliseconds(4min) << "B" << 1;
        QTest::newRow("stale: measured again") << std::chrono::milliseconds(6min) << "C" << 2;
    }
    void fastestTakesTheLowestFreshDelay()
    {
        QFETCH(std::chrono::milliseconds, age);
        QFETCH(QString, expected);
        QFETCH(int, measurements);
        delays.answers = {{"A", answered(300)}, {"B", answered(80)}, {"C", kTimeout}};
        provider->measure(servers, DelayProvider::Trigger::screenOpened);
        advance(age);
        // The answers change between the two measurements, so the name of the winner shows which
        // of them was used.
        delays.answers = {{"A", answered(300)}, {"B", kTimeout}, {"C", answered(90)}};

        const std::optional<VpnProfile> fastest = QCoro::waitFor(provider->fastest(servers));
        QCOMPARE(fastest ? fastest->name : QString(), expected);
        QCOMPARE(delays.requests.size(), measurements);
    }

    void fastestSkipsPlaceholdersAndServersThatNeverAnswered()
    {
        const QList<VpnProfile> list{server("A", false), server("B"), server("C")};
        // A would win with 10 ms if placeholders counted. With the other two timed out there is
        // nothing to choose, and the result is empty.
        delays.answers = {{"A", answered(10)}, {"B", kTimeout}, {"C", kTimeout}};
        QCOMPARE(QCoro::waitFor(provider->fastest(list)), std::nullopt);
        delays.answers = {{"A", answered(10)}, {"B", kTimeout}, {"C", answered(700)}};
        // Makes the earlier timeouts stale, so the new answers are fetched; C then wins with 700
        // ms although A is still quicker.
        advance(6min);
        QCOMPARE(QCoro::waitFor(provider->fastest(list)), std::optional(server("C")));
    }

    void fastestWaitsNoLongerThanItsBound()
    {
        // One server answers at once, the others would take the full limit.
        delays.answers = {{"B", answered(900)}};
        delays.holdOpen = true;
        QCoro::Task<std::optional<VpnProfile>> choosing = provider->fastest(servers);
        // The task runs up to its first wait as soon as it is called, so the choice is already
        // under way here.
        QVERIFY(provider->choosing());
        advance(5999ms);
        QVERIFY(provider->choosing());
        // The bound is six seconds: after 5999 ms the choice is still open, and one more
        // millisecond ends it with the best answer so far, B with 900 ms.
        advance(1ms);
        QTRY_VERIFY(!provider->choosing());
        // A task can only be moved, not copied, so it is handed over to the wait.
        QCOMPARE(QCoro::waitFor(std::move(choosing)), std::optional(server("B")));
        // The measurement goes on for the screen.
        QVERIFY(provider->measuring());
        delays.release();
    }

    void automaticConnectsToTheFastestAndNamesIt()
    {
        ScriptedEngine engine;
        const std::unique_ptr<VpnProvider> vpnHolder = vpnWithServers(engine);
        VpnProvider &vpn = *vpnHolder;
        delays.answers = {{"A", answered(300)}, {"B", answered(80)}, {"C", kTimeout}};

        QVERIFY(QCoro::waitFor(vpn.connect()));
        QCOMPARE(engine.connectRequests, QList<VpnProfile>{server("B")});
        // An automatic choice does not become the user's selection; only serverInUse() names the
        // server.
        QCOMPARE(vpn.selected(), std::nullopt);
        QCOMPARE(vpn.serverInUse(), std::optional(server("B")));

        // While the tunnel is up, a measurement waits.
        engine.report(EngineState::connected);
        provider->measure(servers, DelayProvider::Trigger::refresh);
        // The one request is the one made for the choice; the refresh has added none.
        QCOMPARE(delays.requests.size(), 1);
        QVERIFY(provider->waiting());

        QCoro::waitFor(vpn.disconnect());
        QCOMPARE(vpn.serverInUse(), std::nullopt);
        // Taking the tunnel down lets the waiting measurement run, which makes the second request.
        QCOMPARE(delays.requests.size(), 2);
    }

    // When all servers time out, connecting still goes ahead with the first one in the list
    // instead of failing.
    void automaticTakesTheFirstServerWhenNoneAnswers()
    {
        ScriptedEngine engine;
        const std::unique_ptr<VpnProvider> vpnHolder = vpnWithServers(engine);
        VpnProvider &vpn = *vpnHolder;
        delays.answers = {{"A", kTimeout}, {"B", kTimeout}, {"C", kTimeout}};

        QVERIFY(QCoro::waitFor(vpn.connect()));
        QCOMPARE(engine.connectRequests, QList<VpnProfile>{server("A")});
        QCOMPARE(vpn.serverInUse(), std::optional(server("A")));
    }
};

} // namespace morva

QTEST_GUILESS_MAIN(morva::DelayProviderTest)
#include "delay_provider_test.moc"
