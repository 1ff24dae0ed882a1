// The daemon's wire protocol over its real socket: request lines, lengths, limits,
// who may connect, and that no client can stall it.
#include "helper_fixture.h"

#include <QTest>

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <thread>

using namespace morva::helper;
using namespace morva::helper::test;

namespace {

int connectTo(const std::string& socketPath)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray readToEnd(int fd)
{
    QByteArray all;
    char buffer[256];
    ssize_t got = 0;
    while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
        all.append(buffer, got);
    return all;
}

// The daemon's clock for a slow client: each reading moves time on by 100 ms and
// hands the client's next byte over. The daemon reads its clock only when it finds no
// byte waiting, so the client sends exactly when the daemon waits for it, time passes
// only through those waits, and nothing depends on how fast the machine is.
class DrippingClock {
public:
    static constexpr std::chrono::milliseconds kStep{100};

    void dripInto(int fd, QByteArray bytes)
    {
        const std::lock_guard lock(m_mutex);
        m_fd = fd;
        m_drip = std::move(bytes);
    }
    void stop() { dripInto(-1, {}); }

    TimeSource source()
    {
        return [this] {
            const std::lock_guard lock(m_mutex);
            if (m_fd >= 0 && !m_drip.isEmpty()) {
                ::send(m_fd, m_drip.constData(), 1, MSG_NOSIGNAL);
                m_drip.remove(0, 1);
            }
            m_now += kStep;
            return m_now;
        };
    }

private:
    std::mutex m_mutex;
    int m_fd = -1;
    QByteArray m_drip;
    Clock::time_point m_now = Clock::now();
};

} // namespace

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
    void refusedPeerIsAnsweredBeforeAnythingIsRead();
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
    QTest::addColumn<QByteArray>("drip");   // then one byte each time the daemon waits
    QTest::addColumn<QByteArray>("slowReply");
    // Each drip, had it all arrived, would be a request the daemon serves; the
    // 300 ms of one connection end it after a few bytes, however eagerly the client
    // goes on sending.
    QTest::newRow("silent client") << QByteArray() << QByteArray() << QByteArray("ERR no_command\n");
    QTest::newRow("client dripping a line")
        << QByteArray() << QByteArray(20, ' ') + "PING\n" << QByteArray("ERR unknown_verb\n");
    QTest::newRow("client dripping a payload")
        << QByteArray("START 16\n") << QByteArray("{\"type\":\"vless\"}") << QByteArray("ERR short_read\n");
}

void TestHelperProtocol::slowClientsDoNotHoldUpOthers()
{
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArray, drip);
    QFETCH(QByteArray, slowReply);

    HelperFolder folder(false);
    DrippingClock clock;
    HelperTimings timings = RunningHelper::fastTimings(); // 300 ms per connection
    timings.now = clock.source();
    RunningHelper helper(folder, timings);

    // The slow client connects first and never closes its side.
    const int slow = connectTo(folder.paths().socketPath);
    QVERIFY(slow >= 0);
    QCOMPARE(::send(slow, prefix.constData(), prefix.size(), MSG_NOSIGNAL), ssize_t(prefix.size()));
    clock.dripInto(slow, drip);

    // Queued behind the slow client, and served once its time is up.
    QCOMPARE(sendRequest(folder.paths().socketPath, "PING\n"), QByteArray("PONG\n"));
    clock.stop();
    QCOMPARE(readToEnd(slow), slowReply);
    ::close(slow);
}

void TestHelperProtocol::unprivilegedPeers_data()
{
    QTest::addColumn<QString>("console");
    QTest::addColumn<QByteArray>("reply");
    // The peer is an ordinary user: the test's own, or nobody when the test is root.
    QTest::newRow("peer is the console user") << "peer" << QByteArray("PONG\n");
    QTest::newRow("nobody at the console") << "none" << QByteArray("ERR unauthorized\n");
    QTest::newRow("another user at the console") << "other" << QByteArray("ERR unauthorized\n");
    QTest::newRow("root at the console") << "root" << QByteArray("ERR unauthorized\n");
}

void TestHelperProtocol::unprivilegedPeers()
{
    QFETCH(QString, console);
    QFETCH(QByteArray, reply);

    HelperFolder folder(false);
    RunningHelper helper(folder);
    const int peer = static_cast<int>(ordinaryUser());
    helper.setConsoleUser(console == "peer" ? peer : console == "other" ? peer + 1 : console == "root" ? 0 : -1);

    QByteArray answer;
    runAsOrdinaryUser([&] { answer = sendRequest(folder.paths().socketPath, "PING\n"); });
    QCOMPARE(answer, reply);
}

void TestHelperProtocol::refusedPeerIsAnsweredBeforeAnythingIsRead()
{
    HelperFolder folder(false);
    HelperOptions options = testOptions();
    options.consoleUser = [] { return std::optional<uid_t>(); }; // nobody at the console
    Helper daemon(folder.paths(), options);

    int pair[2] = {-1, -1};
    runAsOrdinaryUser([&] { ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair); });
    QVERIFY(pair[0] >= 0 && pair[1] >= 0);
    const QByteArray request("PING\n");
    QCOMPARE(::send(pair[0], request.constData(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
    ::shutdown(pair[0], SHUT_WR);

    daemon.handle(pair[1]);
    // Every byte of the request is still waiting on the daemon's side.
    int unread = 0;
    QCOMPARE(::ioctl(pair[1], FIONREAD, &unread), 0);
    QCOMPARE(unread, int(request.size()));
    ::close(pair[1]);
    QCOMPARE(readToEnd(pair[0]), QByteArray("ERR unauthorized\n"));
    ::close(pair[0]);
}

void TestHelperProtocol::rootIsServedWithoutConsoleUser()
{
    MORVA_NEEDS_ROOT("the peer must be root");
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

    HelperOptions options = testOptions();
    options.timings.socketRetryDelay = std::chrono::milliseconds(1000);
    // Instead of sleeping: the second pause clears the way, so binding fails twice.
    std::vector<std::chrono::milliseconds> pauses;
    options.timings.pause = [&](std::chrono::milliseconds delay) {
        pauses.push_back(delay);
        if (pauses.size() == 2) {
            ::rmdir((socketPath + "/x").c_str());
            ::rmdir(socketPath.c_str());
        }
    };
    std::string logged;
    options.log = [&](std::string_view line) { logged = line; };
    Helper daemon(folder.paths(), options);

    const int fd = daemon.makeSocket();
    QVERIFY(fd >= 0);
    ::close(fd);
    QCOMPARE(QByteArray::fromStdString(logged), QByteArray("morva-vpn-helper: listening (attempt 2)"));
    // About two seconds would have passed: one pause before each new attempt.
    QCOMPARE(pauses, (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(1000),
                                                              std::chrono::milliseconds(1000)}));
}

void TestHelperProtocol::socketSetUpGivesUpWithStatusOne()
{
    HelperFolder folder(false);
    HelperPaths paths = folder.paths();
    paths.socketPath = paths.supportDir + "/missing/helper.sock";
    HelperOptions options = testOptions();
    options.timings.socketAttempts = 3;
    options.timings.pause = [](std::chrono::milliseconds) {};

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
