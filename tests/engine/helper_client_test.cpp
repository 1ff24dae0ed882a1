// The helper client against a scripted socket (for peers that misbehave) and
// against the real daemon (for a peer it refuses).

#include "helper_fixture.h"
#include "non_console_peer.h"
#include "scripted_helper_server.h"
#include "services/engine/helper_client.h"

#include <QElapsedTimer>
#include <QTest>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;
using morva::helper::test::HelperFolder;
using morva::helper::test::NonConsolePeer;
using morva::helper::test::RunningHelper;

// Checks how HelperClient turns what a peer does into an outcome or a reply text. The test class
// holds no state: each test builds its own server and client, sets the server's answer or
// behaviour before the request that depends on it, and runs the task with QCoro::waitFor. The
// expected texts separate a peer that can't be reached, one that closes early, one that refuses
// and one that stays silent. Tests with a scripted server can also compare the raw bytes it
// received. These declarations let the two types travel through QTest's data tables.
Q_DECLARE_METATYPE(morva::HelperPing)
Q_DECLARE_METATYPE(morva::ScriptedHelperServer::Behaviour)

namespace morva {

namespace {

// Limits no request in these tests reaches unless it is meant to.
HelperClientLimits patientLimits()
{
    // With an hour for each verb, an "ERR timeout" in a test that uses these limits unchanged
    // can't pass for a quick result.
    return HelperClientLimits{1h, 1h, 1h, 1h};
}

// An outbound document of exactly `size` bytes, far larger than a socket
// buffer when asked, so that writing it outlasts a peer that stops reading.
QString outboundOfSize(qsizetype size)
{
    // The frame is 25 bytes and the padding goes in at offset 23, between the two quotes of "pad",
    // so the text stays valid JSON. For 300'000 bytes that is 299'975 letters. The size must be at
    // least 25. The text is plain ASCII, so its characters and its UTF-8 bytes are equal in
    // number.
    const QByteArray frame = R"({"type":"vless","pad":""})";
    return QString::fromLatin1(QByteArray(frame).insert(frame.size() - 2, QByteArray(size - frame.size(), 'x')));
}

// The text a request ends with; a ping's outcome is named.
QCoro::Task<QString> request(HelperClient &client, QString verb)
{
    // The verb is taken by value, so it lives in the coroutine's frame across each co_await. The
    // client is a reference and must outlive the task.
    if (verb == QLatin1String("PING")) {
        const HelperPing outcome = co_await client.ping();
        co_return outcome == HelperPing::answered ? QStringLiteral("answered")
               : outcome == HelperPing::refused   ? QStringLiteral("refused")
                                                  : QStringLiteral("no answer");
    }
    if (verb == QLatin1String("STATUS"))
        co_return co_await client.status();
    if (verb == QLatin1String("STOP"))
        co_return co_await client.stop();
    // Any verb not matched above ends here as a START, so a misspelt verb would not be noticed.
    co_return co_await client.start(QStringLiteral(R"({"type":"vless"})"));
}

// A Unix-domain socket file with nothing listening, as a daemon that died leaves it.
void bindWithoutListening(const QString &path, int &fd)
{
    // The descriptor goes back through the reference and the caller closes it. Without a listen()
    // call, a connect to this path is refused although the file exists.
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the array is copied into a zeroed structure, so the path always ends in a
    // null byte.
    std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path - 1);
    // A failed comparison leaves this function only. The calling test has to ask QTest whether it
    // failed before it goes on.
    QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
}

} // namespace

// QTest calls the private slots itself, and runs a test once for each row that the slot of the
// same name ending in _data adds.
class HelperClientTest : public QObject {
    Q_OBJECT

private slots:
    void withoutAListeningHelperEveryRequestEndsAtOnce_data()
    {
        QTest::addColumn<QString>("socket");
        QTest::newRow("no socket file") << QStringLiteral("helper.sock");
        QTest::newRow("a socket file nobody listens on") << QStringLiteral("stale.sock");
        // 200 characters don't fit in sun_path, which holds 108 bytes on Linux, so this path can't
        // be turned into an address at all.
        QTest::newRow("a path too long for a socket address") << QString(200, QLatin1Char('p'));
    }
    void withoutAListeningHelperEveryRequestEndsAtOnce()
    {
        QFETCH(QString, socket);
        QTemporaryDir dir;
        // Stays -1 in the rows that bind nothing, which tells the end of the test that there is
        // nothing to close.
        int stale = -1;
        if (socket == QLatin1String("stale.sock"))
            bindWithoutListening(dir.filePath(socket), stale);
        if (QTest::currentTestFailed())
            return;
        HelperClient client(dir.filePath(socket), patientLimits());

        // Each call has ended before the event loop ran once: nothing waited.
        auto ping = client.ping();
        auto running = client.isRunning();
        auto status = client.status();
        auto start = client.start(QStringLiteral("{}"));
        auto stop = client.stop();
        // This must come before the first waitFor: that call runs the event loop, and a request
        // that had been suspended could then finish unnoticed.
        QVERIFY(ping.isReady() && running.isReady() && status.isReady() && start.isReady() && stop.isReady());
        QCOMPARE(QCoro::waitFor(std::move(ping)), HelperPing::noAnswer);
        QCOMPARE(QCoro::waitFor(std::move(running)), false);
        QCOMPARE(QCoro::waitFor(std::move(status)), QStringLiteral("ERR unreachable"));
        QCOMPARE(QCoro::waitFor(std::move(start)), QStringLiteral("ERR unreachable"));
        QCOMPARE(QCoro::waitFor(std::move(stop)), QStringLiteral("ERR unreachable"));
        if (stale >= 0)
            ::close(stale);
    }

    void pingOutcomes_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<HelperPing>("outcome");
        QTest::newRow("with line end") << QByteArray("PONG\n") << HelperPing::answered;
        // White space on both sides is dropped before the comparison, while the next row shows
        // that letter case still counts.
        QTest::newRow("spaces and carriage return") << QByteArray("  PONG \r\n") << HelperPing::answered;
        QTest::newRow("lower case") << QByteArray("pong\n") << HelperPing::noAnswer;
        QTest::newRow("nothing") << QByteArray() << HelperPing::noAnswer;
        QTest::newRow("refusal") << QByteArray("ERR unauthorized\n") << HelperPing::refused;
        // The peer did reply here, but of the two error rows only "ERR unauthorized" counts as a
        // refusal.
        QTest::newRow("another error") << QByteArray("ERR unknown_verb\n") << HelperPing::noAnswer;
    }
    void pingOutcomes()
    {
        QFETCH(QByteArray, answer);
        QFETCH(HelperPing, outcome);
        ScriptedHelperServer server;
        server.answerWith(answer);
        HelperClient client(server.path(), patientLimits());
        QCOMPARE(QCoro::waitFor(client.ping()), outcome);
        // Exactly one line arrived, so the client neither repeats a ping nor sends anything ahead
        // of it.
        QCOMPARE(server.requests(), QList<QByteArray>{"PING\n"});
    }

    void repliesArePassedOnTrimmed_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("running");
        QTest::newRow("running") << QByteArray("RUNNING\n") << QStringLiteral("RUNNING") << true;
        QTest::newRow("spaced") << QByteArray(" \tRUNNING\r\n") << QStringLiteral("RUNNING") << true;
        QTest::newRow("stopped") << QByteArray("STOPPED\n") << QStringLiteral("STOPPED") << false;
        QTest::newRow("a daemon error")
            << QByteArray("ERR singbox_missing\n") << QStringLiteral("ERR singbox_missing") << false;
        // A connection closed without a byte gives an empty status and no error text.
        QTest::newRow("nothing") << QByteArray() << QString() << false;
        // Read until the daemon closes, not to the first line end.
        QTest::newRow("two lines") << QByteArray("RUNNING\nmore\n") << QStringLiteral("RUNNING\nmore") << false;
        // The byte 0xff can't occur in UTF-8 and becomes U+FFFD, so the text no longer equals
        // RUNNING. The escape ends after ff because N is not a hexadecimal digit.
        QTest::newRow("malformed UTF-8") << QByteArray("RUN\xffNING\n") << QStringLiteral("RUN\uFFFDNING") << false;
    }
    void repliesArePassedOnTrimmed()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, status);
        QFETCH(bool, running);
        ScriptedHelperServer server;
        server.answerWith(answer);
        HelperClient client(server.path(), patientLimits());
        QCOMPARE(QCoro::waitFor(client.status()), status);
        QCOMPARE(QCoro::waitFor(client.isRunning()), running);
        // The second STATUS comes from isRunning(), which asks the daemon again and does not reuse
        // the reply status() got.
        QCOMPARE(server.requests(), (QList<QByteArray>{"STATUS\n", "STATUS\n"}));
    }

    void startCountsBytesNotCharacters()
    {
        ScriptedHelperServer server;
        server.answerWith("OK\n");
        HelperClient client(server.path(), patientLimits());
        // The text has 38 characters but 42 bytes: the two umlauts take two bytes each and the
        // dash takes three. The header must therefore read "START 42"; a count of characters would
        // leave the last four bytes outside the announced length.
        const QString outbound = QStringLiteral(R"({"type":"vless","tag":"Zürich – Ünye"})");
        QCOMPARE(QCoro::waitFor(client.start(outbound)), QStringLiteral("OK"));

        const QByteArray payload = outbound.toUtf8();
        // Keeps the example meaningful: with an outbound of plain ASCII both counts would agree
        // and the test would prove nothing.
        QVERIFY(payload.size() > outbound.size());
        QCOMPARE(server.requests(), QList<QByteArray>{"START " + QByteArray::number(payload.size()) + "\n" + payload});
    }

    void brokenConnections_data()
    {
        QTest::addColumn<ScriptedHelperServer::Behaviour>("behaviour");
        QTest::addColumn<qsizetype>("payloadSize");
        QTest::addColumn<QString>("reply");
        using Behaviour = ScriptedHelperServer::Behaviour;
        // 0: a STATUS request, which fits in the socket at once.
        QTest::newRow("refused, short request") << Behaviour::refuse << qsizetype(0) << "ERR unauthorized";
        // A million bytes don't fit in the socket at once, so the peer's answer and close come
        // while the client is writing. The answer must win over the write error.
        QTest::newRow("refused while the payload is written")
            << Behaviour::refuse << qsizetype(1'000'000) << "ERR unauthorized";
        QTest::newRow("closed unread, short request") << Behaviour::closeUnread << qsizetype(0) << "ERR io";
        // Here no answer is there to be read, so the failed write itself is reported. With the
        // short request above, the write succeeds and the failure shows up as "ERR io".
        QTest::newRow("closed unread while the payload is written")
            << Behaviour::closeUnread << qsizetype(1'000'000) << "ERR write";
    }
    void brokenConnections()
    {
        QFETCH(ScriptedHelperServer::Behaviour, behaviour);
        QFETCH(qsizetype, payloadSize);
        QFETCH(QString, reply);
        ScriptedHelperServer server;
        server.behaviour = behaviour;
        server.answerWith("ERR unauthorized\n");
        HelperClient client(server.path(), patientLimits());
        const QString result = QCoro::waitFor(payloadSize == 0 ? client.status()
                                                               : client.start(outboundOfSize(payloadSize)));
        QCOMPARE(result, reply);
    }

    void eachRequestWaitsForItsOwnLimit_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("reply");
        QTest::newRow("ping") << QStringLiteral("PING") << QStringLiteral("no answer");
        QTest::newRow("status") << QStringLiteral("STATUS") << QStringLiteral("ERR timeout");
        QTest::newRow("stop") << QStringLiteral("STOP") << QStringLiteral("ERR timeout");
        QTest::newRow("start") << QStringLiteral("START") << QStringLiteral("ERR timeout");
    }
    void eachRequestWaitsForItsOwnLimit()
    {
        QFETCH(QString, verb);
        QFETCH(QString, reply);
        constexpr auto kShort = 50ms;
        // The conditional yields a reference to one of the four fields, so the assignment shortens
        // just that limit and the other three stay at an hour.
        HelperClientLimits limits = patientLimits();
        (verb == QLatin1String("PING")     ? limits.ping
         : verb == QLatin1String("STATUS") ? limits.status
         : verb == QLatin1String("STOP")   ? limits.stop
                                           : limits.start) = kShort;
        ScriptedHelperServer server;
        server.behaviour = ScriptedHelperServer::Behaviour::silent;
        HelperClient client(server.path(), limits);

        // A request of another verb goes out alongside and outlives the short limit.
        const QString otherVerb = verb == QLatin1String("STATUS") ? QStringLiteral("STOP") : QStringLiteral("STATUS");
        auto other = request(client, otherVerb);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(QCoro::waitFor(request(client, verb)), reply);
        // The clock starts before the request does, so less than 50 ms here means that the request
        // gave up early.
        QVERIFY2(clock.elapsed() >= kShort.count(), qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!other.isReady());

        // The companion was still open after the first request timed out, and it must now receive
        // this answer as if nothing had happened.
        server.answerWaiting("LATE\n");
        QCOMPARE(QCoro::waitFor(std::move(other)), QStringLiteral("LATE"));
    }

    void overlappingRequestsEachGetTheirOwnAnswer()
    {
        ScriptedHelperServer server;
        // The answer depends on the request's first bytes, so a mix-up between the two connections
        // would show as the wrong text.
        server.reply = [](const QByteArray &request) {
            return request.startsWith("START ") ? QByteArrayLiteral("OK\n") : QByteArrayLiteral("STOPPED\n");
        };
        HelperClient client(server.path(), patientLimits());
        const QString outbound = outboundOfSize(300'000);
        auto starting = client.start(outbound);
        auto status = client.status();
        QCOMPARE(QCoro::waitFor(std::move(status)), QStringLiteral("STOPPED"));
        QCOMPARE(QCoro::waitFor(std::move(starting)), QStringLiteral("OK"));

        QList<QByteArray> requests = server.requests();
        // The order in which the server records the two requests is not fixed. Sorted, START comes
        // before STATUS because R sorts before T.
        std::sort(requests.begin(), requests.end());
        QCOMPARE(requests, (QList<QByteArray>{"START 300000\n" + outbound.toUtf8(), "STATUS\n"}));
    }

    void everyConnectionIsClosedWhenItsRequestEnds()
    {
        // Counted before the server exists and again after the block has destroyed server and
        // client, so that their own descriptors don't enter the difference.
        const int before = helper::test::countOpenDescriptors();
        {
            ScriptedHelperServer server;
            // The short limits keep the last step, a STOP to a silent peer, from waiting an hour.
            HelperClient client(server.path(), HelperClientLimits{50ms, 50ms, 50ms, 50ms});
            QCOMPARE(QCoro::waitFor(client.ping()), HelperPing::answered);
            server.behaviour = ScriptedHelperServer::Behaviour::refuse;
            server.answerWith("ERR unauthorized\n");
            QCOMPARE(QCoro::waitFor(client.start(outboundOfSize(1'000'000))), QStringLiteral("ERR unauthorized"));
            server.behaviour = ScriptedHelperServer::Behaviour::closeUnread;
            QCOMPARE(QCoro::waitFor(client.status()), QStringLiteral("ERR io"));
            QCOMPARE(QCoro::waitFor(client.start(outboundOfSize(1'000'000))), QStringLiteral("ERR write"));
            server.behaviour = ScriptedHelperServer::Behaviour::silent;
            QCOMPARE(QCoro::waitFor(client.stop()), QStringLiteral("ERR timeout"));
        }
        // The block above ended requests by an answer, a refusal, an early close, a failed write
        // and a timeout. A descriptor left open by one of them makes this count higher.
        QCOMPARE(helper::test::countOpenDescriptors(), before);
    }

    // The daemon answers a peer it does not serve before reading anything.
    void theRealDaemonRefusesAPeerThatIsNotAtTheConsole()
    {
        HelperFolder folder(false);
        RunningHelper daemon(folder);
        HelperClient client(QString::fromStdString(folder.paths().socketPath), patientLimits());
        {
            NonConsolePeer peer(daemon);
            // Without a valid peer the daemon might see the test as an ordinary caller, and the
            // refusals below would mean nothing.
            QVERIFY(peer.isValid());
            QCOMPARE(QCoro::waitFor(client.ping()), HelperPing::refused);
            // The daemon closes while this is still being written; its refusal is read anyway.
            QCOMPARE(QCoro::waitFor(client.start(outboundOfSize(1'000'000))), QStringLiteral("ERR unauthorized"));
        }
        // With the peer gone and the test's own user set as the console user, the same client
        // object is answered, so an earlier refusal does not stick to it.
        daemon.setConsoleUser(static_cast<int>(::geteuid()));
        QCOMPARE(QCoro::waitFor(client.ping()), HelperPing::answered);
    }
};

} // namespace morva

// Starts the tests with a QCoreApplication, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(morva::HelperClientTest)
#include "helper_client_test.moc"
