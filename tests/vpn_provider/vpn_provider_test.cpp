/*
 * Drives the VPN provider's connection state machine against a scripted engine, so no real tunnel
 * is involved. A test fills the server list, runs the provider's coroutines to completion with
 * QCoro::waitFor, and plays the tunnel's part by sending engine reports. It then compares the
 * provider's state, error code and counters with the requests the engine recorded. The provider
 * works on a raw pointer to the engine, so the engine has to exist first and go last. Several
 * tests wait in real time for the watchdog or the demo ticks, so their delays depend on one
 * another.
 */
#include "providers/vpn_provider.h"
#include "ui/gallery/scripted_engine.h"
#include "vpn_provider_fixture.h"

#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <memory>

using namespace std::chrono_literals;

namespace morva {

using testing::fastTimings;
using testing::server;

namespace {

// Lets every coroutine that is waiting on an elapsed zero-length timer resume.
void settle()
{
    // The wait has to stay well below the 60ms connect delay of the overtaking test, or the older
    // attempt would finish before it can be overtaken.
    QCoro::waitFor(QCoro::sleepFor(5ms));
}

} // namespace

// Qt Test runs each private slot as a test, feeds it the rows of the slot with the same name plus
// _data, and calls init and cleanup around every row. No provider or engine state carries over
// between rows.
class VpnProviderTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedEngine> engine;
    // Declared after the engine because members are destroyed in reverse order, which keeps the
    // engine alive longer than the provider's pointer to it.
    std::unique_ptr<VpnProvider> provider;

    // Tests that need their own timings call this again, and must do so before setProfiles,
    // because the list is stored in the provider being replaced. The engine stays the same.
    void makeProvider(VpnProviderTimings timings = fastTimings())
    {
        // The new provider is built before the assignment destroys the old one, so on a second
        // call both exist for a moment with the same engine.
        provider = std::make_unique<VpnProvider>(nullptr, engine.get(), nullptr, nullptr, nullptr, std::move(timings));
    }
    // Fills the list and leaves the selection alone, which the test for the first-server fallback
    // relies on.
    void setProfiles(QList<VpnProfile> profiles) { provider->m_profiles = std::move(profiles); }

    // Connects and lets the engine report the tunnel up.
    void connectUp()
    {
        // A true result means only that the engine accepted the request. The state remains
        // connecting until the engine reports the tunnel up.
        QVERIFY(QCoro::waitFor(provider->connect()));
        engine->report(EngineState::connected);
        QCOMPARE(provider->state(), VpnState::connected);
    }

private slots:
    void init()
    {
        engine = std::make_unique<ScriptedEngine>();
        makeProvider();
    }
    void cleanup()
    {
        // The provider goes first because it holds a raw pointer to the engine.
        provider.reset();
        engine.reset();
    }

    void connectHandsTheSelectedServerToTheEngine()
    {
        setProfiles({server("A"), server("B")});
        // B is second in the list, so a provider that ignored the selection and took the first
        // entry would be caught by the request check. Switching while idle only selects.
        QCoro::waitFor(provider->switchTo(server("B")));
        // Created after the switch so that it counts only the signals caused by connecting.
        QSignalSpy changes(provider.get(), &VpnProvider::changed);

        QVERIFY(QCoro::waitFor(provider->connect()));
        QCOMPARE(provider->state(), VpnState::connecting);
        QCOMPARE(engine->connectRequests, QList<VpnProfile>{server("B")});
        QVERIFY(!changes.isEmpty());

        engine->report(EngineState::connected);
        QCOMPARE(provider->state(), VpnState::connected);
        QVERIFY(provider->connectedAt().has_value());
        QVERIFY(!provider->errorCode().has_value());
    }

    void connectFallsBackToTheFirstServerWithoutSelectingIt()
    {
        setProfiles({server("A"), server("B")});
        QVERIFY(QCoro::waitFor(provider->connect()));
        QCOMPARE(engine->connectRequests, QList<VpnProfile>{server("A")});
        // The fallback server is used for this attempt only and isn't stored as the user's choice.
        QVERIFY(!provider->selected().has_value());
    }

    void connectFailures_data()
    {
        QTest::addColumn<bool>("haveServer");
        QTest::addColumn<bool>("permission");
        QTest::addColumn<bool>("connectFails");
        QTest::addColumn<VpnState>("state");
        QTest::addColumn<QString>("errorCode");

        QTest::newRow("no server") << false << true << false << VpnState::error << "no_server";
        // A refused permission ends in disconnected rather than error, yet still leaves a code to
        // show.
        QTest::newRow("permission refused") << true << false << false << VpnState::disconnected << "permission_denied";
        // The engine's own failure text, set in the test body, must come out as the general
        // connection_failed code.
        QTest::newRow("engine connect fails") << true << true << true << VpnState::error << "connection_failed";
    }
    void connectFailures()
    {
        QFETCH(bool, haveServer);
        QFETCH(bool, permission);
        QFETCH(bool, connectFails);
        QFETCH(VpnState, state);
        QFETCH(QString, errorCode);

        if (haveServer)
            setProfiles({server("A")});
        engine->permission = permission;
        if (connectFails)
            engine->connectFailure = QStringLiteral("helper_start_failed: ERR io");

        QVERIFY(!QCoro::waitFor(provider->connect()));
        QCOMPARE(provider->state(), state);
        QCOMPARE(provider->errorCode(), std::optional<QString>(errorCode));
        // The watchdog was cancelled: nothing changes once its time has passed.
        QTest::qWait(200);
        QCOMPARE(provider->state(), state);
        // A watchdog still running would have asked the engine to disconnect, so zero requests
        // confirms the cancellation as well.
        QCOMPARE(engine->disconnectRequests, 0);
    }

    void aNewConnectClearsTheLastError()
    {
        QVERIFY(!QCoro::waitFor(provider->connect()));
        QCOMPARE(provider->errorCode(), std::optional<QString>("no_server"));
        setProfiles({server("A")});
        // The placeholder tells "never saw connecting" apart from "saw it with no code": if the
        // lambda never stores anything, the final comparison fails.
        std::optional<QString> codeSeenWhileConnecting = QStringLiteral("unset");
        QObject::connect(provider.get(), &VpnProvider::changed, this, [&] {
            if (provider->state() == VpnState::connecting)
                codeSeenWhileConnecting = provider->errorCode();
        });
        QVERIFY(QCoro::waitFor(provider->connect()));
        QCOMPARE(codeSeenWhileConnecting, std::nullopt);
    }

    void connectWhileBusyChangesNothing()
    {
        setProfiles({server("A")});
        // Holds the first attempt at the permission step, so the second connect arrives while the
        // state is already connecting.
        engine->permissionDelay = 50ms;
        auto first = provider->connect();
        QCOMPARE(provider->state(), VpnState::connecting);

        QSignalSpy changes(provider.get(), &VpnProvider::changed);
        QVERIFY(!QCoro::waitFor(provider->connect()));
        QCOMPARE(changes.count(), 0);
        // The second call is turned away before it reaches the permission step.
        QCOMPARE(engine->permissionRequests, 1);

        QVERIFY(QCoro::waitFor(std::move(first)));
        QCOMPARE(engine->connectRequests.size(), 1);
    }

    void disconnectOvertakesAPendingAttempt()
    {
        setProfiles({server("A")});
        engine->permissionDelay = 50ms;
        auto attempt = provider->connect();
        QCoro::waitFor(provider->disconnect());
        QCOMPARE(provider->state(), VpnState::disconnected);

        // The attempt wakes from the permission delay, finds it has been overtaken and returns
        // false without calling the engine. Awaiting it also makes sure it has ended before
        // cleanup destroys the provider.
        QVERIFY(!QCoro::waitFor(std::move(attempt)));
        QCOMPARE(provider->state(), VpnState::disconnected);
        QVERIFY(engine->connectRequests.isEmpty());
    }

    void aNewerConnectOvertakesAnOlderOne()
    {
        setProfiles({server("A")});
        engine->connectDelay = 60ms;
        auto older = provider->connect();
        settle();  // the older attempt is now waiting for the engine's connect
        QCoro::waitFor(provider->disconnect());
        // Only the newer attempt gets the zero delay, so it finishes while the older one is still
        // waiting in the engine.
        engine->connectDelay = 0ms;
        auto newer = provider->connect();

        QVERIFY(QCoro::waitFor(std::move(newer)));
        // The older result arrives last and must neither count as success nor disturb the newer
        // attempt's state. Both attempts reached the engine, hence two requests.
        QVERIFY(!QCoro::waitFor(std::move(older)));
        QCOMPARE(provider->state(), VpnState::connecting);
        QCOMPARE(engine->connectRequests.size(), 2);
    }

    void watchdogFailsAnAttemptThatHangs()
    {
        setProfiles({server("A")});
        // The engine accepts the request but no report follows, which leaves the watchdog as the
        // only way out.
        QVERIFY(QCoro::waitFor(provider->connect()));
        QTRY_COMPARE_WITH_TIMEOUT(engine->disconnectRequests, 1, 2000);
        // The engine's disconnecting/disconnected reports move the state on,
        // while the failure stays visible.
        QCOMPARE(provider->state(), VpnState::disconnected);
        QCOMPARE(provider->errorCode(), std::optional<QString>("connection_failed"));
    }

    void watchdogIsCancelledWhenTheTunnelComesUp()
    {
        setProfiles({server("A")});
        connectUp();
        QTest::qWait(250);
        QCOMPARE(provider->state(), VpnState::connected);
        QCOMPARE(engine->disconnectRequests, 0);
    }

    void watchdogOfAnOlderAttemptDoesNothing()
    {
        auto timings = fastTimings();
        // The first watchdog is due at about 400ms. The second attempt starts at about 200ms, so
        // its own is due at about 600ms, and the checks run at about 500ms, between the two.
        timings.connectWatchdog = 400ms;
        makeProvider(timings);
        setProfiles({server("A")});
        QVERIFY(QCoro::waitFor(provider->connect()));
        QTest::qWait(200);
        QCoro::waitFor(provider->disconnect());
        QVERIFY(QCoro::waitFor(provider->connect()));
        // The first watchdog would have fired by now; the second has not yet.
        QTest::qWait(300);
        QCOMPARE(provider->state(), VpnState::connecting);
        // The single request comes from the explicit disconnect; a stale watchdog would add a
        // second.
        QCOMPARE(engine->disconnectRequests, 1);
    }

    void engineReports_data()
    {
        QTest::addColumn<QList<EngineState>>("reports");
        QTest::addColumn<std::optional<QString>>("codeBefore");
        QTest::addColumn<VpnState>("state");
        QTest::addColumn<std::optional<QString>>("errorCode");

        using E = EngineState;
        // Typed as an optional because the rows must stream exactly the column's type.
        const std::optional<QString> none;
        QTest::newRow("connected") << QList{E::connected} << none << VpnState::connected << none;
        QTest::newRow("disconnected while connecting is ignored")
            << QList{E::disconnected} << none << VpnState::connecting << none;
        QTest::newRow("disconnecting") << QList{E::disconnecting} << none << VpnState::disconnecting << none;
        QTest::newRow("error while connecting is a failed attempt")
            << QList{E::error} << none << VpnState::error << std::optional<QString>("connection_failed");
        QTest::newRow("error keeps an existing code")
            << QList{E::error} << std::optional<QString>("connection_failed") << VpnState::error
            << std::optional<QString>("connection_failed");
        QTest::newRow("connected then disconnected")
            << QList{E::connected, E::disconnected} << none << VpnState::disconnected << none;
        // The later disconnected report changes the state but leaves the failure code in place.
        QTest::newRow("error then disconnected")
            << QList{E::error, E::disconnected} << none << VpnState::disconnected
            << std::optional<QString>("connection_failed");
    }
    void engineReports()
    {
        QFETCH(QList<EngineState>, reports);
        QFETCH(std::optional<QString>, codeBefore);
        QFETCH(VpnState, state);
        QFETCH(std::optional<QString>, errorCode);

        setProfiles({server("A")});
        QVERIFY(QCoro::waitFor(provider->connect()));
        // Set after connecting, because a new connect clears the previous code.
        provider->m_errorCode = codeBefore;
        for (EngineState report : reports)
            engine->report(report);
        QCOMPARE(provider->state(), state);
        QCOMPARE(provider->errorCode(), errorCode);
        QCOMPARE(provider->connectedAt().has_value(), state == VpnState::connected);
    }

    // A tunnel that fails after it came up is a VPN error, not a failed attempt.
    void anErrorOnceConnectedIsAVpnError()
    {
        setProfiles({server("A")});
        connectUp();
        engine->report(EngineState::error);
        QCOMPARE(provider->state(), VpnState::error);
        QCOMPARE(provider->errorCode(), std::optional<QString>(QStringLiteral("vpn_error")));
    }

    // Later connected reports carry the tunnel's byte counters.
    void aRepeatedConnectedReportKeepsTheStartTimeAndShowsTheFigures()
    {
        QDateTime clock = QDateTime::currentDateTime();
        auto timings = fastTimings();
        // The lambda reads the local variable by reference, so assigning to clock moves the
        // provider's time.
        timings.now = [&clock] { return clock; };
        makeProvider(timings);
        setProfiles({server("A")});
        connectUp();
        const QDateTime startedAt = *provider->connectedAt();
        clock = clock.addSecs(90);
        // 6,400,000,000 is above the 32-bit unsigned limit of 4,294,967,295, so a counter narrowed
        // anywhere on the way would fail the check.
        emit engine->statusStream(EngineStatus{EngineState::connected, 1'500, 6'400'000'000, {}, {}});
        QCOMPARE(*provider->connectedAt(), startedAt);
        QCOMPARE(provider->connectionDuration(), 90'000ms);
        QCOMPARE(provider->uploadBytes(), 1'500);
        QCOMPARE(provider->downloadBytes(), 6'400'000'000);
    }

    void disconnectEndsDisconnectedWhateverTheEngineSays()
    {
        setProfiles({server("A")});
        connectUp();
        // The script ends on an error, so the final disconnected state has to come from the
        // provider's own disconnect. The code is vpn_error because the tunnel had been up.
        engine->reportsOnDisconnect = {EngineState::disconnecting, EngineState::error};
        QCoro::waitFor(provider->disconnect());
        QCOMPARE(provider->state(), VpnState::disconnected);
        QCOMPARE(provider->errorCode(), std::optional<QString>("vpn_error"));
        QVERIFY(!provider->connectedAt().has_value());
    }

    void disconnectWhenIdleDoesNothing()
    {
        QSignalSpy changes(provider.get(), &VpnProvider::changed);
        QCoro::waitFor(provider->disconnect());
        QCOMPARE(changes.count(), 0);
        QCOMPARE(engine->disconnectRequests, 0);
    }

    void demoConnectionSimulatesTraffic()
    {
        provider->setDemoMode(true);
        // Demo mode connects with an empty server list and without any engine report.
        QVERIFY(QCoro::waitFor(provider->connect()));
        QCOMPARE(provider->state(), VpnState::connected);
        QCOMPARE(engine->permissionRequests, 0);

        QTRY_VERIFY(provider->uploadBytes() > 0);
        // Lower bounds only, since each tick adds the clock's milliseconds to a base of 12,400 up
        // and 54,200 down.
        QVERIFY(provider->uploadBytes() >= 12'400);
        QVERIFY(provider->downloadBytes() >= 54'200);

        QCoro::waitFor(provider->disconnect());
        QCOMPARE(provider->state(), VpnState::disconnected);
        QCOMPARE(provider->uploadBytes(), 0);
        QCOMPARE(engine->disconnectRequests, 0);
    }

    void demoTrafficTickFollowsTheClock()
    {
        QDateTime clock = QDateTime::currentDateTime();
        // Fixing the milliseconds at 250 makes every tick equal: 12,650 up and 54,450 down.
        clock.setTime(QTime(12, 0, 0, 250));
        auto timings = fastTimings();
        timings.now = [&clock] { return clock; };
        makeProvider(timings);
        provider->setDemoMode(true);
        QVERIFY(QCoro::waitFor(provider->connect()));
        QTRY_VERIFY(provider->uploadBytes() > 0);
        QCOMPARE(provider->uploadBytes() % (12'400 + 250), 0);
        // Both quotients are the tick count. After three ticks, 37,950 / 12,650 and 163,350 /
        // 54,450 both give 3, however many ticks ran before the check.
        QCOMPARE(provider->downloadBytes() / (54'200 + 250), provider->uploadBytes() / (12'400 + 250));
    }

    void disconnectDuringTheDemoDelay()
    {
        provider->setDemoMode(true);
        auto attempt = provider->connect();
        QCoro::waitFor(provider->disconnect());
        QVERIFY(!QCoro::waitFor(std::move(attempt)));
        QCOMPARE(provider->state(), VpnState::disconnected);
        // Leaves time for a wrongly started traffic timer to show itself in the counters.
        QTest::qWait(60);
        QCOMPARE(provider->uploadBytes(), 0);
    }

    void switchTo_data()
    {
        // connectedTo lists, in order, the servers the engine was asked to connect to.
        QTest::addColumn<bool>("connectFirst");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("connectedTo");
        QTest::addColumn<int>("disconnects");

        QTest::newRow("idle: only selects") << false << "B" << QStringList{} << 0;
        QTest::newRow("connected, same server: nothing") << true << "A" << QStringList{"A"} << 0;
        QTest::newRow("connected, other server: reconnects") << true << "B" << QStringList{"A", "B"} << 1;
    }
    void switchTo()
    {
        QFETCH(bool, connectFirst);
        QFETCH(QString, target);
        QFETCH(QStringList, connectedTo);
        QFETCH(int, disconnects);

        setProfiles({server("A"), server("B")});
        if (connectFirst) {
            // Selects A explicitly; relying on the fallback would leave the selection empty and
            // the "same server" row would have nothing to match.
            QCoro::waitFor(provider->switchTo(server("A")));
            connectUp();
        }
        QCoro::waitFor(provider->switchTo(server(target)));

        QCOMPARE(provider->selected(), std::optional<VpnProfile>(server(target)));
        QStringList names;
        for (const VpnProfile &profile : engine->connectRequests)
            names << profile.name;
        QCOMPARE(names, connectedTo);
        QCOMPARE(engine->disconnectRequests, disconnects);
    }

    void switchWhileConnectingReconnectsToTheNewServer()
    {
        setProfiles({server("A"), server("B")});
        QVERIFY(QCoro::waitFor(provider->connect()));
        QCoro::waitFor(provider->switchTo(server("B")));
        QCOMPARE(engine->connectRequests.last(), server("B"));
        // The teardown of the first attempt must not leave the provider disconnected once the
        // second is under way.
        QCOMPARE(provider->state(), VpnState::connecting);
    }

    void leavingDemoModeResetsTheConnection()
    {
        setProfiles({server("A")});
        QCoro::waitFor(provider->switchTo(server("A")));
        connectUp();
        provider->setDemoMode(true);
        // Leaving demo mode clears state, selection and start time inside the provider, without a
        // disconnect request to the engine.
        provider->setDemoMode(false);
        QCOMPARE(provider->state(), VpnState::disconnected);
        QVERIFY(!provider->selected().has_value());
        QVERIFY(!provider->connectedAt().has_value());
        QCOMPARE(engine->disconnectRequests, 0);
    }

    void disposeSilencesTheProvider()
    {
        setProfiles({server("A")});
        engine->permissionDelay = 30ms;
        auto attempt = provider->connect();
        // Attached before dispose, so a signal sent by dispose itself would count too.
        QSignalSpy changes(provider.get(), &VpnProvider::changed);
        provider->dispose();
        QVERIFY(engine->disposed);

        // The result is ignored on purpose; what matters is that the attempt resumes after dispose
        // and changes nothing.
        QCoro::waitFor(std::move(attempt));
        emit engine->statusStream(EngineStatus{EngineState::connected, 0, 0, {}, {}});
        QTest::qWait(200);  // past the watchdog
        QCOMPARE(changes.count(), 0);
        // The state stays frozen where dispose found it, despite the connected report and the
        // elapsed watchdog time.
        QCOMPARE(provider->state(), VpnState::connecting);
    }
};

} // namespace morva

// Supplies a QCoreApplication, whose event loop the timers and coroutines need, without a GUI. The
// moc include below is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(morva::VpnProviderTest)
#include "vpn_provider_test.moc"
