// The desktop engine restoring a lost tunnel, against a scripted daemon: what
// sets it off, what it sends (START again with the same outbound, never STOP or
// KILLSWITCH OFF while it tries), what VpnProvider shows meanwhile, and the
// error with its reason after the last failed restore.

#include "engine_records.h"
#include "engine_timings.h"
#include "core/platform/network_watcher.h"
#include "core/platform/sleep_watcher.h"
#include "providers/vpn_provider.h"
#include "scripted_helper_server.h"
#include "services/engine/helper_client.h"
#include "services/engine/vpn_engine_desktop.h"

#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(morva::EngineState)

namespace morva {

namespace {

// The shared timings with the byte counters read every 10 ms.
DesktopEngineTimings fastEngineTimings()
{
    DesktopEngineTimings timings = testing::fastEngineTimings();
    timings.trafficInterval = 10ms;
    return timings;
}

const VpnProfile kProfile{QStringLiteral("Test"), std::nullopt,
                          QStringLiteral("trojan://secret@eu1.example.net:443?security=tls#Test"), true};

// A daemon whose sing-box runs once started, and whose answers a test can change.
struct ScriptedDaemon {
    ScriptedHelperServer server;
    QList<QByteArray> requests;  // START with its payload, the others as sent
    bool running = false;
    std::function<QByteArray()> startReply = [] { return QByteArrayLiteral("OK\n"); };
    std::function<QByteArray()> probeReply = [] { return QByteArrayLiteral("OK 40\n"); };
    QByteArray trafficReply = "OK 10 20\n";

    ScriptedDaemon()
    {
        server.reply = [this](const QByteArray &request) {
            requests << request;
            if (request == "PING\n")
                return QByteArrayLiteral("PONG\n");
            if (request.startsWith("START ")) {
                const QByteArray reply = startReply();
                running = reply == "OK\n";
                return reply;
            }
            if (request == "STATUS\n")
                return running ? QByteArrayLiteral("RUNNING\n") : QByteArrayLiteral("STOPPED\n");
            if (request == "PROBE\n")
                return running ? probeReply() : QByteArrayLiteral("ERR not_running\n");
            if (request == "TRAFFIC\n")
                return running ? trafficReply : QByteArrayLiteral("ERR not_running\n");
            if (request == "STOP\n")
                running = false;
            return QByteArrayLiteral("OK\n");
        };
    }

    QList<QByteArray> starts() const
    {
        QList<QByteArray> result;
        for (const QByteArray &request : requests) {
            if (request.startsWith("START "))
                result << request;
        }
        return result;
    }
    int count(const QByteArray &request) const { return static_cast<int>(requests.count(request)); }
};

// Whether `expected` appears in `states` in order, each right after the one before.
bool containsRun(const QList<EngineState> &states, const QList<EngineState> &expected)
{
    for (qsizetype start = 0; start + expected.size() <= states.size(); ++start) {
        if (states.mid(start, expected.size()) == expected)
            return true;
    }
    return false;
}

enum class Trouble { networkChange, wakeUp, failedProbe, singboxGone };

} // namespace

class EngineRecoveryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedDaemon> daemon;
    std::unique_ptr<HelperClient> client;
    std::unique_ptr<VpnEngineDesktop> engine;
    std::unique_ptr<VpnProvider> provider;
    SleepWatcher sleep;
    NetworkWatcher network;

    void build(DesktopEngineTimings timings = fastEngineTimings())
    {
        daemon = std::make_unique<ScriptedDaemon>();
        client = std::make_unique<HelperClient>(daemon->server.path());
        engine = std::make_unique<VpnEngineDesktop>(*client, HelperInstallSource{}, std::move(timings));
        engine->watchSystem(&sleep, &network);
        provider = std::make_unique<VpnProvider>(nullptr, engine.get(), nullptr, nullptr, nullptr);
    }

    // True once VpnProvider shows the tunnel connected.
    bool connectUp()
    {
        QCoro::waitFor(provider->switchTo(kProfile));
        if (!QCoro::waitFor(provider->connect()))
            return false;
        return QTest::qWaitFor([this] { return provider->state() == VpnState::connected; });
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<EngineStatus>();
    }

    void cleanup()
    {
        provider.reset();
        engine.reset();
        client.reset();
        daemon.reset();
    }

    void eachTroubleRestoresTheTunnel_data()
    {
        QTest::addColumn<Trouble>("trouble");
        QTest::newRow("change of network") << Trouble::networkChange;
        QTest::newRow("wake-up") << Trouble::wakeUp;
        QTest::newRow("failed probe") << Trouble::failedProbe;
        QTest::newRow("sing-box gone") << Trouble::singboxGone;
    }
    // Connecting is shown while it restores, then connected again; the block of the
    // kill switch is never taken away, START carries the same outbound, and the
    // figures keep counting.
    void eachTroubleRestoresTheTunnel()
    {
        QFETCH(Trouble, trouble);
        DesktopEngineTimings timings = fastEngineTimings();
        if (trouble == Trouble::failedProbe)
            timings.watch.probeInterval = 20ms;
        build(std::move(timings));
        engine->setKillSwitch(true);
        QVERIFY(connectUp());
        QSignalSpy records(engine.get(), &VpnEngineApi::statusStream);
        QList<VpnState> shown;
        QObject listening;  // ends the connection below with this function
        connect(provider.get(), &VpnProvider::changed, &listening, [&] { shown << provider->state(); });
        const QDateTime connectedAt = provider->connectedAt().value();
        auto probes = std::make_shared<int>(0);
        QTRY_COMPARE(provider->uploadBytes(), 10);

        switch (trouble) {
        case Trouble::networkChange:
            emit network.changed();
            emit network.changed();
            break;
        case Trouble::wakeUp:
            emit sleep.resumed();
            break;
        case Trouble::failedProbe:
            // The next health probe fails, the restore's own gets through.
            daemon->probeReply = [probes] {
                return ++*probes == 1 ? QByteArrayLiteral("ERR unreachable\n") : QByteArrayLiteral("OK 40\n");
            };
            break;
        case Trouble::singboxGone:
            daemon->running = false;
            break;
        }
        QTRY_COMPARE(daemon->starts().size(), 2);
        QTRY_VERIFY(containsRun(recordedStates(records), {EngineState::connecting, EngineState::connected}));
        QCOMPARE(daemon->starts().at(1), daemon->starts().at(0));
        QCOMPARE(daemon->count("STOP\n"), 0);
        QCOMPARE(daemon->count("KILLSWITCH OFF\n"), 0);
        QCOMPARE(daemon->count("KILLSWITCH ON\n"), 1);  // before the first start only
        QCOMPARE(provider->state(), VpnState::connected);
        QCOMPARE(provider->connectedAt(), connectedAt);
        QVERIFY(!provider->errorCode().has_value());
        QCOMPARE(shown.indexOf(VpnState::connecting) >= 0, true);
        QCOMPARE(shown.mid(shown.indexOf(VpnState::connecting)).contains(VpnState::connected), true);
        QVERIFY(!shown.contains(VpnState::error));
        // The new sing-box counts from zero; the figures of the connection go on.
        QTRY_COMPARE(provider->uploadBytes(), 20);
        QCOMPARE(provider->downloadBytes(), 40);
    }

    // Once two restores have failed, the third failure ends it: an error whose
    // reason VpnProvider shows; without the kill switch sing-box is stopped so that
    // the direct path is back, with it the block stays until the user disconnects.
    void threeFailedRestoresEndInAnErrorWithTheReason_data()
    {
        QTest::addColumn<QByteArray>("startReply");
        QTest::addColumn<QByteArray>("probeReply");
        QTest::addColumn<bool>("killSwitch");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("stops");
        QTest::newRow("server down") << QByteArray("OK\n") << QByteArray("ERR unreachable\n") << false
                                     << "reconnect_failed_server" << 1;
        QTest::newRow("sing-box refused, kill switch on") << QByteArray("ERR spawn\n") << QByteArray("OK 40\n") << true
                                                          << "reconnect_failed_tunnel" << 0;
        QTest::newRow("daemon gone") << QByteArray() << QByteArray("OK 40\n") << false << "reconnect_failed_service"
                                     << 0;
    }
    void threeFailedRestoresEndInAnErrorWithTheReason()
    {
        QFETCH(QByteArray, startReply);
        QFETCH(QByteArray, probeReply);
        QFETCH(bool, killSwitch);
        QFETCH(QString, reason);
        QFETCH(int, stops);
        build();
        engine->setKillSwitch(killSwitch);
        QVERIFY(connectUp());
        QSignalSpy records(engine.get(), &VpnEngineApi::statusStream);
        if (startReply.isEmpty()) {
            // Nothing listens any more: every request ends in the client's "ERR unreachable".
            daemon->server.stopListening();
        } else {
            daemon->startReply = [startReply] { return startReply; };
            daemon->probeReply = [probeReply] { return probeReply; };
        }

        emit network.changed();
        QTRY_COMPARE(provider->state(), VpnState::error);
        QCOMPARE(provider->errorCode().value_or(QString()), reason);
        QCOMPARE(records.last().first().value<EngineStatus>().failure, reason);
        QCOMPARE(recordedStates(records).count(EngineState::connecting), 3);
        QCOMPARE(recordedStates(records).count(EngineState::error), 1);
        QCOMPARE(daemon->count("STOP\n"), stops);
        QCOMPARE(daemon->count("KILLSWITCH OFF\n"), 0);
        if (!startReply.isEmpty())
            QCOMPARE(daemon->starts().size(), 4);
    }

    // A success between failures starts the count again; after giving up, the next
    // change of network tries again, and the error is gone once it is back.
    void afterGivingUpTheNextChangeTriesAgain()
    {
        build();
        QVERIFY(connectUp());
        daemon->startReply = [] { return QByteArrayLiteral("ERR spawn\n"); };
        emit network.changed();
        QTRY_COMPARE(provider->state(), VpnState::error);

        daemon->startReply = [] { return QByteArrayLiteral("OK\n"); };
        emit network.changed();
        QTRY_COMPARE(provider->state(), VpnState::connected);
        QVERIFY(!provider->errorCode().has_value());
    }

    // The user may end a restore that waits for its next try; the disconnect is a
    // deliberate one and takes the block away.
    void aDisconnectEndsARestore()
    {
        DesktopEngineTimings timings = fastEngineTimings();
        timings.watch.retryDelay = 1h;
        build(std::move(timings));
        engine->setKillSwitch(true);
        QVERIFY(connectUp());
        daemon->startReply = [] { return QByteArrayLiteral("ERR spawn\n"); };
        emit sleep.resumed();
        QTRY_COMPARE(daemon->starts().size(), 2);
        QCOMPARE(provider->state(), VpnState::connecting);

        QCoro::waitFor(provider->disconnect());
        QCOMPARE(provider->state(), VpnState::disconnected);
        QCOMPARE(daemon->count("STOP\n"), 1);
        QVERIFY(!provider->errorCode().has_value());
    }
};

} // namespace morva

QTEST_GUILESS_MAIN(morva::EngineRecoveryTest)
#include "engine_recovery_test.moc"
