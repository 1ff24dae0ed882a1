// The desktop engine and VpnProvider against the real daemon (on a background
// thread, in a temporary folder) with the stand-in sing-box; the running-checks
// against a scripted helper that says when sing-box is up.

#include "engine_records.h"
#include "engine_timings.h"
#include "helper_fixture.h"
#include "non_console_peer.h"
#include "providers/vpn_provider.h"
#include "scripted_helper_server.h"
#include "services/engine/helper_client.h"
#include "services/engine/helper_install_script.h"
#include "services/engine/vpn_engine_desktop.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorotask.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;
using morva::helper::test::HelperFolder;
using morva::helper::test::NonConsolePeer;
using morva::helper::test::RunningHelper;

// Lets an EngineState travel in a QVariant, which the "outcome" columns of the data tables need.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(morva::EngineState)

namespace morva {

using testing::fastEngineTimings;

namespace {

// One arg() call fills both places marked %1, so the host and the sni are the same name:
// eu1.example.net gives "@eu1.example.net:443" and "sni=eu1.example.net".
VpnProfile profileTo(const QString &server)
{
    return VpnProfile{QStringLiteral("Test"), std::nullopt,
                      QStringLiteral("vless://0b8a2f3c-7d4e-4f11-9a6b-2c5d8e9f1a3b@%1:443?security=tls&sni=%1#Test")
                          .arg(server),
                      true};
}

// No payload anywhere: an installation attempt fails before asking anyone.
HelperInstallSource noPayload()
{
    HelperInstallSource source;
    source.executableDir = QStringLiteral("/nonexistent/bin");
    // A second barrier: even a caller that got as far as the prompt would be told no.
    source.runPrivileged = [](PrivilegedCommand) -> QCoro::Task<bool> { co_return false; };
    return source;
}

// A payload an installation would accept, and a prompt that only counts how
// often it was shown.
HelperInstallSource installablePayload(const QTemporaryDir &payload, int *prompts)
{
    // Readable by the peer a test switches to, whatever its group.
    QFile::setPermissions(payload.path(), QFile::permissions(payload.path()) | QFile::ReadGroup | QFile::ExeGroup
                                              | QFile::ReadOther | QFile::ExeOther);
    // Every file the native layout names is created, so that a prompt which is not shown later
    // means the engine chose not to install, and not that a file was lacking.
    for (const QString &name : helperPayloadNames(HelperInstallLayout::native())) {
        QFile file(payload.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write("payload\n");
        // Writable by its owner only, whatever the umask: anything else is refused.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    HelperInstallSource source;
    source.executableDir = QStringLiteral("/nonexistent/bin");
    source.helperDirEnv = payload.path();
    // The lambda keeps only the pointer, so the counter must still exist whenever the prompt runs.
    // Answering false ends the installation there, and nothing on the machine is changed.
    source.runPrivileged = [prompts](PrivilegedCommand) -> QCoro::Task<bool> {
        ++*prompts;
        co_return false;
    };
    return source;
}

// A raw client that connects and says nothing, keeping the one-at-a-time
// daemon busy until its connection deadline.
int holdTheDaemon(const std::string &socketPath)
{
    // The caller owns the returned descriptor and closes it. With SOCK_CLOEXEC a program started
    // meanwhile by this process does not inherit it; an inherited copy would keep the connection
    // open after the test has closed its own.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed and one byte is left out of the copy, so the path always ends in a
    // zero byte.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    return fd;
}

} // namespace

class VpnEngineDesktopTest : public QObject {
    Q_OBJECT

    std::unique_ptr<HelperFolder> folder;
    std::unique_ptr<RunningHelper> daemon;
    std::unique_ptr<HelperClient> client;
    // Works through *client, so the client has to be there before the engine is made and until it
    // is gone.
    std::unique_ptr<VpnEngineDesktop> engine;

    // The test's own user sits at the daemon's console.
    void startDaemon() { daemon = std::make_unique<RunningHelper>(*folder); }

private slots:
    // The spies store each record as a QVariant, and the tests read it back with
    // value<EngineStatus>().
    void initTestCase() { qRegisterMetaType<EngineStatus>(); }

    // No daemon is started here. Tests that need one call startDaemon(); the others use this to
    // see what the engine does when nobody listens on the socket.
    void init()
    {
        folder = std::make_unique<HelperFolder>();
        client = std::make_unique<HelperClient>(QString::fromStdString(folder->paths().socketPath));
        engine = std::make_unique<VpnEngineDesktop>(*client, noPayload(), fastEngineTimings());
    }
    void cleanup()
    {
        // The reverse of how things depend on each other: the engine goes before the client it
        // uses, and the daemon before the folder it runs in.
        engine.reset();
        daemon.reset();
        client.reset();
        folder.reset();
    }

    void providerConnectsAndDisconnects()
    {
        startDaemon();
        VpnProvider provider(nullptr, engine.get(), nullptr, nullptr, nullptr);
        QCoro::waitFor(provider.switchTo(profileTo(QStringLiteral("eu1.example.net"))));
        // The spy is attached after switchTo(), so the list compared at the end holds just what
        // connect() and disconnect() caused.
        QSignalSpy records(engine.get(), &VpnEngineApi::statusStream);

        // A true result comes before the tunnel is known to be up: the running-checks go on
        // afterwards, so the state has to be waited for on the next line.
        QVERIFY(QCoro::waitFor(provider.connect()));
        QTRY_COMPARE(provider.state(), VpnState::connected);
        QVERIFY(QCoro::waitFor(client->isRunning()));
        QTRY_VERIFY(folder->fakeLog().contains("start "));  // written once the stand-in has read its document
        QCOMPARE(records.last().first().value<EngineStatus>().elapsed, QStringLiteral("00:00:00"));

        QCoro::waitFor(provider.disconnect());
        QCOMPARE(provider.state(), VpnState::disconnected);
        QVERIFY(!QCoro::waitFor(client->isRunning()));
        QCOMPARE(recordedStates(records), (QList<EngineState>{EngineState::connecting, EngineState::connected,
                                                      EngineState::disconnecting, EngineState::disconnected}));
        QVERIFY(!provider.errorCode().has_value());
    }

    void runningChecksUntilSingboxIsUpOrTheTriesRunOut_data()
    {
        // The number of the first status request that is answered with RUNNING; the ones before it
        // get STOPPED.
        QTest::addColumn<int>("upAtCheck"); // 0: never
        QTest::addColumn<EngineState>("outcome");
        QTest::addColumn<int>("checks");
        // fastEngineTimings() allows five checks.
        QTest::newRow("up at the first check") << 1 << EngineState::connected << 1;
        // The boundary: the fifth answer is still accepted, although it is the last check allowed.
        QTest::newRow("up at the last check") << 5 << EngineState::connected << 5;
        QTest::newRow("never up") << 0 << EngineState::error << 5;
    }
    void runningChecksUntilSingboxIsUpOrTheTriesRunOut()
    {
        QFETCH(int, upAtCheck);
        QFETCH(EngineState, outcome);
        QFETCH(int, checks);
        ScriptedHelperServer server;
        int statusRequests = 0;
        // START and PROBE have fixed answers and are not counted. Anything else counts as a
        // running-check, so the probe that follows a successful check does not disturb the number
        // compared below.
        server.reply = [&](const QByteArray &request) {
            if (request.startsWith("START "))
                return QByteArrayLiteral("OK\n");
            if (request == "PROBE\n")
                return QByteArrayLiteral("OK 40\n");
            ++statusRequests;
            // With upAtCheck 5, requests one to four are answered STOPPED and the fifth RUNNING.
            // With 0 the first condition fails each time, so the answer stays STOPPED.
            return upAtCheck > 0 && statusRequests >= upAtCheck ? QByteArrayLiteral("RUNNING\n")
                                                                  : QByteArrayLiteral("STOPPED\n");
        };
        HelperClient scripted(server.path());
        VpnEngineDesktop scriptedEngine(scripted, noPayload(), fastEngineTimings());
        QSignalSpy records(&scriptedEngine, &VpnEngineApi::statusStream);

        // No failure here only says that START was accepted, which holds for the "never up" row
        // too. The outcome arrives later, as the second record.
        QVERIFY(!QCoro::waitFor(scriptedEngine.connect(profileTo(QStringLiteral("eu1.example.net")))).has_value());
        QTRY_COMPARE(records.count(), 2);
        QCOMPARE(recordedStates(records), (QList<EngineState>{EngineState::connecting, outcome}));
        QCOMPARE(records.last().first().value<EngineStatus>().elapsed, QStringLiteral("00:00:00"));
        // The exact number shows that the checks end at the first RUNNING, and that they do not go
        // on past the fifth STOPPED.
        QCOMPARE(statusRequests, checks);
        QVERIFY(!scriptedEngine.runningCheckPending());
    }

    // While the tunnel is up, each counter reading is a connected record with the
    // figures; a reading the daemon cannot give changes nothing. (A tunnel that has
    // gone by itself is restored: engine_recovery_test.)
    void trafficFiguresWhileConnected()
    {
        ScriptedHelperServer server;
        // One reply is used up per reading. Two of the four carry figures, which together with
        // connecting and the first connected record makes four records. The last figure,
        // 9000000000, does not fit in 32 bits, so a narrower counter on the way would show.
        QList<QByteArray> trafficReplies{"OK 100 200\n", "ERR traffic_unavailable\n", "ERR unknown_verb\n",
                                         "OK 300 9000000000\n"};
        server.reply = [&](const QByteArray &request) {
            if (request.startsWith("START "))
                return QByteArrayLiteral("OK\n");
            if (request == "STATUS\n")
                return QByteArrayLiteral("RUNNING\n");
            if (request == "PROBE\n")
                return QByteArrayLiteral("OK 40\n");
            // Once the list is empty, later readings get an error. They add no record, so the
            // count stays at four however long the engine keeps asking.
            return trafficReplies.isEmpty() ? QByteArrayLiteral("ERR traffic_unavailable\n") : trafficReplies.takeFirst();
        };
        HelperClient scripted(server.path());
        DesktopEngineTimings timings = fastEngineTimings();
        // Short enough for all four readings to happen within the time QTRY_VERIFY waits.
        timings.trafficInterval = 10ms;
        VpnEngineDesktop scriptedEngine(scripted, noPayload(), timings);
        QSignalSpy records(&scriptedEngine, &VpnEngineApi::statusStream);

        QVERIFY(!QCoro::waitFor(scriptedEngine.connect(profileTo(QStringLiteral("eu1.example.net")))).has_value());
        QTRY_VERIFY(trafficReplies.isEmpty());
        // The list is empty as soon as the last reply is handed out, which is before the engine
        // has turned it into a record, so the count needs a wait of its own.
        QTRY_COMPARE(records.count(), 4);
        QCOMPARE(recordedStates(records), (QList<EngineState>{EngineState::connecting, EngineState::connected,
                                                      EngineState::connected, EngineState::connected}));
        const auto figures = [&](int index) {
            const auto record = records.at(index).first().value<EngineStatus>();
            return std::pair{record.uploadBytes, record.downloadBytes};
        };
        // The first connected record comes before any reading, so both figures are zero.
        QCOMPARE(figures(1), (std::pair<std::int64_t, std::int64_t>{0, 0}));
        QCOMPARE(figures(2), (std::pair<std::int64_t, std::int64_t>{100, 200}));
        QCOMPARE(figures(3), (std::pair<std::int64_t, std::int64_t>{300, 9'000'000'000}));
    }

    // Once sing-box runs, the tunnel counts as up only when a request through it gets
    // through; a server that is down stops the tunnel and ends in an error. A daemon
    // that cannot tell does not hold the connection back.
    void aServerThatIsDownEndsTheAttempt_data()
    {
        QTest::addColumn<QByteArray>("probeReply");
        QTest::addColumn<EngineState>("outcome");
        QTest::addColumn<bool>("stopped");
        QTest::newRow("reached") << QByteArray("OK 120\n") << EngineState::connected << false;
        // The only reply that ends the attempt. The two other errors say nothing about the server,
        // so those rows expect a connection.
        QTest::newRow("server down") << QByteArray("ERR unreachable\n") << EngineState::error << true;
        QTest::newRow("sing-box does not tell") << QByteArray("ERR probe_unavailable\n") << EngineState::connected
                                                << false;
        QTest::newRow("older daemon") << QByteArray("ERR unknown_verb\n") << EngineState::connected << false;
    }
    void aServerThatIsDownEndsTheAttempt()
    {
        QFETCH(QByteArray, probeReply);
        QFETCH(EngineState, outcome);
        QFETCH(bool, stopped);
        ScriptedHelperServer server;
        int stops = 0;
        server.reply = [&](const QByteArray &request) {
            if (request == "PROBE\n")
                return probeReply;
            // STOP is counted and then answered OK by the line below, like START.
            if (request == "STOP\n")
                ++stops;
            return request == "STATUS\n" ? QByteArrayLiteral("RUNNING\n") : QByteArrayLiteral("OK\n");
        };
        HelperClient scripted(server.path());
        VpnEngineDesktop scriptedEngine(scripted, noPayload(), fastEngineTimings());
        QSignalSpy records(&scriptedEngine, &VpnEngineApi::statusStream);

        QVERIFY(!QCoro::waitFor(scriptedEngine.connect(profileTo(QStringLiteral("eu1.example.net")))).has_value());
        QTRY_COMPARE(records.count(), 2);
        QCOMPARE(recordedStates(records), (QList<EngineState>{EngineState::connecting, outcome}));
        // Compared without waiting: the STOP must have reached the server by the time the error
        // record is seen.
        QCOMPARE(stops, stopped ? 1 : 0);
    }

    // With the kill switch on, the block goes up before the start; a block the
    // daemon cannot raise fails the connect before anything starts; turning the
    // switch off takes the block away at once, connected or not.
    void killSwitchComesBeforeTheStart_data()
    {
        QTest::addColumn<QByteArray>("blockReply");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QList<QByteArray>>("requests");
        QTest::newRow("block raised") << QByteArray("OK\n") << QString()
                                      << QList<QByteArray>{"KILLSWITCH ON\n", "START", "KILLSWITCH OFF\n"};
        // START is missing from this list, as the connect ends at the refused block. Turning the
        // switch off still sends its request, although no block was raised.
        QTest::newRow("block refused") << QByteArray("ERR killswitch\n")
                                       << QStringLiteral("killswitch_failed:ERR killswitch")
                                       << QList<QByteArray>{"KILLSWITCH ON\n", "KILLSWITCH OFF\n"};
    }
    void killSwitchComesBeforeTheStart()
    {
        QFETCH(QByteArray, blockReply);
        QFETCH(QString, failure);
        QFETCH(QList<QByteArray>, requests);
        ScriptedHelperServer server;
        QList<QByteArray> seen;
        server.reply = [&](const QByteArray &request) {
            // The document that follows START is cut off, so the table can name the request by its
            // first word.
            seen << (request.startsWith("START ") ? QByteArray("START") : request);
            if (request.startsWith("KILLSWITCH ON"))
                return blockReply;
            // Answering STOPPED keeps the tunnel from counting as running, so no probe or counter
            // reading gets into the list of requests.
            return request == "STATUS\n" ? QByteArrayLiteral("STOPPED\n") : QByteArrayLiteral("OK\n");
        };
        HelperClient scripted(server.path());
        VpnEngineDesktop scriptedEngine(scripted, noPayload(), fastEngineTimings());
        scriptedEngine.setKillSwitch(true);
        QVERIFY(seen.isEmpty()); // nothing to block before a connection is wanted

        const EngineFailure result = QCoro::waitFor(scriptedEngine.connect(profileTo(QStringLiteral("eu1.example.net"))));
        // A connect that succeeds has no value, which becomes the empty string used in the "block
        // raised" row.
        QCOMPARE(result.value_or(QString()), failure);
        scriptedEngine.setKillSwitch(false);
        // setKillSwitch() returns before its request has arrived, so the test waits until the
        // server has seen it.
        QTRY_COMPARE(seen.count(QByteArray("KILLSWITCH OFF\n")), 1);
        // How many running-checks fit in before this point depends on timing, so they are dropped;
        // the order of the rest is what counts.
        seen.removeAll(QByteArray("STATUS\n"));
        QCOMPARE(seen, requests);
    }

    void aFailedInstallationIsPermissionDenied()
    {
        // No daemon listens, and there is nothing to install.
        VpnProvider provider(nullptr, engine.get(), nullptr, nullptr, nullptr);
        // The engine from init() has noPayload(), so the helper cannot be set up. The provider
        // reports this through its error code and ends in disconnected, not in a state of its own
        // for errors.
        QCoro::waitFor(provider.switchTo(profileTo(QStringLiteral("eu1.example.net"))));
        QVERIFY(!QCoro::waitFor(provider.connect()));
        QCOMPARE(provider.state(), VpnState::disconnected);
        QCOMPARE(provider.errorCode(), std::optional<QString>("permission_denied"));
    }

    void aRefusedStartFailsTheConnect()
    {
        // The daemon's sing-box is missing: START is refused and the reply is passed on.
        folder = std::make_unique<HelperFolder>(false);
        // The client from init() knows the old folder's socket path, so it and the engine are made
        // anew. startDaemon() uses whatever folder is current, so it comes after the folder is
        // replaced.
        client = std::make_unique<HelperClient>(QString::fromStdString(folder->paths().socketPath));
        engine = std::make_unique<VpnEngineDesktop>(*client, noPayload(), fastEngineTimings());
        startDaemon();
        const EngineFailure failure = QCoro::waitFor(engine->connect(profileTo(QStringLiteral("eu1.example.net"))));
        QCOMPARE(failure, std::optional<QString>("helper_start_failed:ERR singbox_missing"));
    }

    void anUnconvertibleProfileFailsBeforeTheDaemonIsAsked()
    {
        startDaemon();
        // The link has neither an id nor a host, so it cannot be turned into a configuration.
        const VpnProfile broken{QStringLiteral("X"), std::nullopt, QStringLiteral("vless://@:443"), true};
        const EngineFailure failure = QCoro::waitFor(engine->connect(broken));
        QVERIFY(failure.has_value());
        QVERIFY2(failure->startsWith(QLatin1String("SingboxConfigException(")), qPrintable(*failure));
        QVERIFY(folder->fakeLog().isEmpty());
    }

    void disconnectWhileTheStartIsInFlight()
    {
        startDaemon();
        // The daemon serves one connection at a time, so the START sent below has to wait behind
        // this silent one. That leaves time for disconnect() to come in between.
        const int blocker = holdTheDaemon(folder->paths().socketPath);
        QSignalSpy records(engine.get(), &VpnEngineApi::statusStream);

        // The task runs up to its first wait as soon as it is made. It is kept and not awaited
        // yet, so that disconnect() meets a connect that is still under way.
        auto connecting = engine->connect(profileTo(QStringLiteral("eu1.example.net")));
        QCoro::waitFor(engine->disconnect());
        const EngineFailure failure = QCoro::waitFor(std::move(connecting));
        ::close(blocker);

        // A connect cut short by the user is not a failure. No check may stay pending either, or
        // it could report connected after the disconnected record.
        QVERIFY(!failure.has_value());
        QVERIFY(!engine->runningCheckPending());
        QCOMPARE(recordedStates(records), (QList<EngineState>{EngineState::connecting, EngineState::disconnecting,
                                                      EngineState::disconnected}));
    }

    // Someone else's daemon answers "ERR unauthorized": reinstalling it would
    // ask for a password and restart it under the console user's tunnel.
    void aDaemonThatRefusesThisUserIsLeftAlone_data()
    {
        QTest::addColumn<bool>("atTheConsole");
        QTest::addColumn<bool>("granted");
        QTest::newRow("the console user") << true << true;
        QTest::newRow("another user") << false << false;
    }
    void aDaemonThatRefusesThisUserIsLeftAlone()
    {
        QFETCH(bool, atTheConsole);
        QFETCH(bool, granted);
        startDaemon();
        QTemporaryDir payload;
        int prompts = 0;
        // With noPayload() the number of prompts would be zero in any case. Only an engine that
        // could install shows by the zero that it left the daemon alone.
        engine = std::make_unique<VpnEngineDesktop>(*client, installablePayload(payload, &prompts),
                                                    fastEngineTimings());
        bool result = false;
        {
            NonConsolePeer peer(*daemon);
            QVERIFY(peer.isValid());
            // Read while the peer object exists, because geteuid() gives the user this process
            // acts as at that moment. In the other row the console user stays as it was, and the
            // peer is refused.
            if (atTheConsole)
                daemon->setConsoleUser(static_cast<int>(::geteuid()));
            // Kept in a variable from outside the block, so that the comparisons run after the
            // peer object is gone.
            result = QCoro::waitFor(engine->requestPermission());
        }
        QCOMPARE(result, granted);
        QCOMPARE(prompts, 0);
    }

    void disconnectWithoutAHelper()
    {
        QSignalSpy records(engine.get(), &VpnEngineApi::statusStream);
        // No daemon was started, so nobody answers the stop; the engine must still reach
        // disconnected instead of staying in disconnecting.
        QCoro::waitFor(engine->disconnect());
        QCOMPARE(recordedStates(records), (QList<EngineState>{EngineState::disconnecting, EngineState::disconnected}));
    }

    void afterDisposeNothingIsEmitted()
    {
        startDaemon();
        QSignalSpy records(engine.get(), &VpnEngineApi::statusStream);
        engine->dispose();
        // dispose() silences the records but not the work: connect still reports no failure and
        // the daemon does start the tunnel, as the next check shows.
        QVERIFY(!QCoro::waitFor(engine->connect(profileTo(QStringLiteral("eu1.example.net")))).has_value());
        QVERIFY(QCoro::waitFor(client->isRunning()));  // the daemon was still asked
        QCoro::waitFor(engine->disconnect());
        QCOMPARE(records.count(), 0);
    }

    void elapsedText_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00:00";
        QTest::newRow("one of each") << qint64(3661) << "01:01:01";
        // The hours are not wrapped at 24: 93784 seconds give 26 hours, 3 minutes and 4 seconds,
        // with no field for days.
        QTest::newRow("a day and more") << qint64(26 * 3600 + 3 * 60 + 4) << "26:03:04";
        // Two digits are the least for the hours and not the most; the minutes stay at 00 when
        // there are only seconds left over.
        QTest::newRow("hundreds of hours") << qint64(123 * 3600 + 59) << "123:00:59";
    }
    void elapsedText()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(VpnEngineDesktop::formatElapsed(std::chrono::seconds(seconds)), text);
    }
};

} // namespace morva

QTEST_GUILESS_MAIN(morva::VpnEngineDesktopTest)
#include "vpn_engine_desktop_test.moc"
