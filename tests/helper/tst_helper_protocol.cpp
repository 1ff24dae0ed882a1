// The daemon's wire protocol over its real socket: request lines, lengths, limits,
// who may connect, and that no client can stall it.
#include "helper_fixture.h"

#include <QElapsedTimer>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

using namespace morva::helper;
using namespace morva::helper::test;

class TestHelperProtocol : public QObject {
    Q_OBJECT

private slots:
    void requestLine_data();
    void requestLine();
    void lineLimitLeavesTheRestForThePayload_data();
    void lineLimitLeavesTheRestForThePayload();
    void slowClientsDoNotHoldUpOthers_data();
    void slowClientsDoNotHoldUpOthers();
    void unprivilegedPeers_data();
    void unprivilegedPeers();
    void rootIsServedWithoutConsoleUser();
    void socketIsOpenToEveryone();
    void socketSetUpRetriesUntilTheFolderIsFree();
    void socketSetUpGivesUpWithStatusOne();
    void manyRequestsLeakNoDescriptor();
};

void TestHelperProtocol::requestLine_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("closeSending");
    QTest::addColumn<QByteArray>("reply");

    QTest::newRow("ping") << QByteArray("PING\n") << true << QByteArray("PONG\n");
    QTest::newRow("carriage return before LF") << QByteArray("PING\r\n") << true << QByteArray("PONG\n");
    QTest::newRow("leading spaces") << QByteArray("  PING\n") << true << QByteArray("PONG\n");
    QTest::newRow("partial line at end of stream") << QByteArray("PING") << true << QByteArray("PONG\n");
    QTest::newRow("lower case verb") << QByteArray("ping\n") << true << QByteArray("ERR unknown_verb\n");
    QTest::newRow("empty line") << QByteArray("\n") << true << QByteArray("ERR unknown_verb\n");
    QTest::newRow("spaces only") << QByteArray("   \n") << true << QByteArray("ERR unknown_verb\n");
    QTest::newRow("tab is no separator") << QByteArray("START\t5\n") << true << QByteArray("ERR unknown_verb\n");
    QTest::newRow("status with more words") << QByteArray("STATUS now please\n") << true << QByteArray("STOPPED\n");
    QTest::newRow("stop without tunnel") << QByteArray("STOP\n") << true << QByteArray("OK\n");
    QTest::newRow("nothing sent") << QByteArray() << true << QByteArray("ERR no_command\n");
    QTest::newRow("line not UTF-8") << QByteArray("PI\xff\xfeNG\n") << true << QByteArray("ERR no_command\n");

    QTest::newRow("start without length") << QByteArray("START\n") << true << QByteArray("ERR bad_length\n");
    QTest::newRow("start with a space only") << QByteArray("START \n") << true << QByteArray("ERR bad_length\n");
    for (const char* length : {"0", "-5", "4000001", "12abc", "0x10", "12\r", "+", "99999999999999999999"}) {
        QTest::newRow(qPrintable(QStringLiteral("length %1").arg(QString::fromLatin1(length).toHtmlEscaped())))
            << QByteArray("START ") + length + "\n" << true << QByteArray("ERR bad_length\n");
    }
    QTest::newRow("plus sign and several spaces")
        << QByteArray("START   +12\n{\"type\":\"x\"}") << true << QByteArray("ERR outbound_type\n");
    QTest::newRow("payload cut short") << QByteArray("START 10\n12345") << true << QByteArray("ERR short_read\n");
    QTest::newRow("largest payload announced, none sent")
        << QByteArray("START 4000000\n") << true << QByteArray("ERR short_read\n");
    QTest::newRow("payload not UTF-8") << QByteArray("START 2\n\xc3\x28") << true << QByteArray("ERR short_read\n");
}

void TestHelperProtocol::requestLine()
{
    QFETCH(QByteArray, request);
    QFETCH(bool, closeSending);
    QFETCH(QByteArray, reply);

    HelperFolder folder(false);
    RunningHelper helper(folder);
    QCOMPARE(sendRequest(folder.paths().socketPath, request, closeSending), reply);
    // Whatever came before, the daemon still serves the next client.
    QCOMPARE(sendRequest(folder.paths().socketPath, "PING\n"), QByteArray("PONG\n"));
}

void TestHelperProtocol::lineLimitLeavesTheRestForThePayload_data()
{
    QTest::addColumn<int>("lineBytes");
    QTest::addColumn<QByteArray>("reply");
    // Only the first 1,025 bytes form the line; what follows is read as the payload.
    QTest::newRow("payload right after 1,025 bytes") << 1025 << QByteArray("ERR outbound_type\n");
    QTest::newRow("one byte more shifts the payload") << 1026 << QByteArray("ERR bad_outbound\n");
}

void TestHelperProtocol::lineLimitLeavesTheRestForThePayload()
{
    QFETCH(int, lineBytes);
    QFETCH(QByteArray, reply);

    HelperFolder folder(false);
    RunningHelper helper(folder);
    QByteArray request("START 12");
    request.append(QByteArray(lineBytes - request.size(), ' '));
    request.append("{\"type\":\"x\"}");
    QCOMPARE(sendRequest(folder.paths().socketPath, request), reply);
}

void TestHelperProtocol::slowClientsDoNotHoldUpOthers_data()
{
    QTest::addColumn<QByteArray>("prefix"); // sent at once
    QTest::addColumn<QByteArray>("drip");   // then one byte every 50 ms
    QTest::addColumn<QByteArray>("slowReply");
    QTest::newRow("silent client") << QByteArray() << QByteArray() << QByteArray("ERR no_command\n");
    QTest::newRow("client dripping a line")
        << QByteArray() << QByteArray("XXXXXXXXXXXXXXXXXXXX") << QByteArray("ERR unknown_verb\n");
    QTest::newRow("client dripping a payload")
        << QByteArray("START 50\n") << QByteArray("{\"type\":\"vless\"}") << QByteArray("ERR short_read\n");
}

void TestHelperProtocol::slowClientsDoNotHoldUpOthers()
{
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArray, drip);
    QFETCH(QByteArray, slowReply);

    HelperFolder folder(false);
    HelperTimings timings = RunningHelper::fastTimings(); // 300 ms per connection
    RunningHelper helper(folder, timings);

    QByteArray slowResult;
    std::thread dripper([&] {
        const std::string path = folder.paths().socketPath;
        // Sends one byte every 50 ms and never closes its side; the daemon's reply and
        // close end the exchange.
        slowResult = [&] {
            QByteArray reply;
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
            ::send(fd, prefix.constData(), prefix.size(), MSG_NOSIGNAL);
            for (char byte : drip) {
                ::send(fd, &byte, 1, MSG_NOSIGNAL);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            char buffer[256];
            ssize_t got = 0;
            while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
                reply.append(buffer, got);
            ::close(fd);
            return reply;
        }();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30)); // let the slow client connect first

    QElapsedTimer timer;
    timer.start();
    QCOMPARE(sendRequest(folder.paths().socketPath, "PING\n"), QByteArray("PONG\n"));
    const qint64 waited = timer.elapsed();
    dripper.join();
    QCOMPARE(slowResult, slowReply);
    // Bounded by the 300 ms deadline, far below the client's own patience.
    QVERIFY2(waited < 2000, qPrintable(QString::number(waited)));
}

void TestHelperProtocol::unprivilegedPeers_data()
{
    QTest::addColumn<int>("consoleUid");
    QTest::addColumn<QByteArray>("reply");
    // The peer is always uid 65534 (nobody).
    QTest::newRow("peer is the console user") << 65534 << QByteArray("PONG\n");
    QTest::newRow("nobody at the console") << -1 << QByteArray("ERR unauthorized\n");
    QTest::newRow("another user at the console") << 1000 << QByteArray("ERR unauthorized\n");
    QTest::newRow("root at the console") << 0 << QByteArray("ERR unauthorized\n");
}

void TestHelperProtocol::unprivilegedPeers()
{
    if (::geteuid() != 0)
        QSKIP("needs root to connect as another user");
    QFETCH(int, consoleUid);
    QFETCH(QByteArray, reply);

    HelperFolder folder(false);
    RunningHelper helper(folder);
    helper.setConsoleUser(consoleUid);

    int channel[2];
    QVERIFY(::pipe(channel) == 0);
    const std::string socketPath = folder.paths().socketPath;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const QByteArray answer = sendRequest(socketPath, "PING\n");
        [[maybe_unused]] const ssize_t ignored = ::write(channel[1], answer.constData(), answer.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray answer;
    char buffer[256];
    ssize_t got = 0;
    while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(answer, reply);
}

void TestHelperProtocol::rootIsServedWithoutConsoleUser()
{
    if (::geteuid() != 0)
        QSKIP("the test process must be root");
    HelperFolder folder(false);
    RunningHelper helper(folder);
    helper.setConsoleUser(-1);
    QCOMPARE(sendRequest(folder.paths().socketPath, "PING\n"), QByteArray("PONG\n"));
}

void TestHelperProtocol::socketIsOpenToEveryone()
{
    HelperFolder folder(false);
    RunningHelper helper(folder);
    struct stat info {};
    QCOMPARE(::stat(folder.paths().socketPath.c_str(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    QCOMPARE(info.st_mode & 0777, 0666u);
}

void TestHelperProtocol::socketSetUpRetriesUntilTheFolderIsFree()
{
    HelperFolder folder(false);
    const std::string socketPath = folder.paths().socketPath;
    // A non-empty folder at the socket path can neither be removed nor bound over.
    QVERIFY(::mkdir(socketPath.c_str(), 0700) == 0);
    QVERIFY(::mkdir((socketPath + "/x").c_str(), 0700) == 0);

    HelperOptions options;
    options.timings = RunningHelper::fastTimings();
    std::string logged;
    options.log = [&](std::string_view line) { logged = line; };
    Helper daemon(folder.paths(), options);

    std::thread unblock([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        ::rmdir((socketPath + "/x").c_str());
        ::rmdir(socketPath.c_str());
    });
    QElapsedTimer timer;
    timer.start();
    const int fd = daemon.makeSocket();
    const qint64 elapsed = timer.elapsed();
    unblock.join();
    QVERIFY(fd >= 0);
    ::close(fd);

    QVERIFY2(logged.starts_with("morva-vpn-helper: listening (attempt "), logged.c_str());
    const int attempt = std::stoi(logged.substr(std::string_view("morva-vpn-helper: listening (attempt ").size()));
    QVERIFY(attempt >= 1);
    QVERIFY(logged.ends_with(")"));
    QVERIFY(elapsed >= attempt * 50);
}

void TestHelperProtocol::socketSetUpGivesUpWithStatusOne()
{
    HelperFolder folder(false);
    HelperPaths paths = folder.paths();
    paths.socketPath = paths.supportDir + "/missing/helper.sock";
    HelperOptions options;
    options.timings = RunningHelper::fastTimings();
    options.timings.socketAttempts = 3;
    options.timings.socketRetryDelay = std::chrono::milliseconds(10);

    const pid_t child = ::fork();
    if (child == 0) {
        Helper(paths, options).makeSocket();
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 1);
}

void TestHelperProtocol::manyRequestsLeakNoDescriptor()
{
    HelperFolder folder(false);
    RunningHelper helper(folder);
    QCOMPARE(sendRequest(folder.paths().socketPath, "PING\n"), QByteArray("PONG\n"));
    const int before = countOpenDescriptors();
    for (int i = 0; i < 200; ++i) {
        sendRequest(folder.paths().socketPath, "PING\n");
        sendRequest(folder.paths().socketPath, "STATUS\n");
        sendRequest(folder.paths().socketPath, "START 5\n{}");
        sendRequest(folder.paths().socketPath, "nonsense");
    }
    QCOMPARE(countOpenDescriptors(), before);
}

QTEST_GUILESS_MAIN(TestHelperProtocol)
#include "tst_helper_protocol.moc"
