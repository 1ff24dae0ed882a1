// TRAFFIC and PROBE: the daemon asks the running sing-box's clash API for its byte
// counters and for a request through the proxy, on the loopback port and with the
// secret of the document it wrote. Here a stand-in answers on that port, beside the
// stand-in sing-box.
#include "helper_fixture.h"
#include "unique_fd.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <thread>

using namespace morva::helper;
using namespace morva::helper::test;

namespace {

// Answers one HTTP request on 127.0.0.1:port with a fixed reply, on a thread of its
// own (the daemon asks while the test waits for the daemon), and keeps the request.
class ClashApiStandIn {
public:
    // Binding and listening happen here, before the thread starts, so a daemon that connects right
    // after construction is queued and not refused. The thread keeps a pointer to this object,
    // which therefore has to stay where it is.
    ClashApiStandIn(int port, QByteArray reply)
        : m_reply(std::move(reply))
    {
        m_listener = UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        // Lets bind succeed while an earlier connection on the same port is still in TIME_WAIT.
        const int yes = 1;
        ::setsockopt(m_listener.get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(m_listener.get(), 1) != 0)
            qFatal("the stand-in clash API cannot listen on %d", port);
        m_thread = std::thread([this] { _serveOne(); });
    }
    ~ClashApiStandIn()
    {
        // Destroying a std::thread that was not joined ends the program, so this covers tests that
        // never call request().
        if (m_thread.joinable())
            m_thread.join();
    }

    // Joining first makes it sound to read m_request without a lock, since the thread is its only
    // writer. Later calls skip the join and return the same bytes. The result is empty if nobody
    // connected.
    QByteArray request()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_request;
    }

private:
    void _serveOne()
    {
        pollfd entry{m_listener.get(), POLLIN, 0};
        // Gives up after ten seconds, so a daemon that never connects fails the test instead of
        // leaving the join waiting in accept.
        if (::poll(&entry, 1, 10'000) != 1)
            return;
        // Closed when the function returns, which marks the end of a reply without a
        // Content-Length. With an empty reply the daemon sees only the close.
        const UniqueFd connection(::accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        char buffer[4096];
        // A request may arrive in several pieces, so reading goes on until the blank line that
        // ends the headers. A GET has no body after it.
        while (!m_request.contains("\r\n\r\n")) {
            const ssize_t count = ::recv(connection.get(), buffer, sizeof buffer, 0);
            // Zero means the daemon closed its side, a negative count an error. What has arrived
            // so far is kept, and no reply is sent.
            if (count <= 0)
                return;
            m_request.append(buffer, count);
        }
        ::send(connection.get(), m_reply.constData(), m_reply.size(), MSG_NOSIGNAL);
    }

    QByteArray m_reply;
    QByteArray m_request;
    UniqueFd m_listener;
    std::thread m_thread;
};

// Returns the reply to START, which callers compare with OK before relying on the tunnel. The
// outbound carries no tag, so the name in the probe's request path cannot come from here.
QByteArray startedTunnel(const HelperFolder& folder)
{
    return sendRequest(folder.paths().socketPath,
                       startRequest(R"({"type":"vless","server":"a.example","server_port":443,"uuid":"u"})"));
}

// Call this after a successful START, since the port and the secret are taken from the document
// the daemon has written by then.
nlohmann::json clashApiOf(const HelperFolder& folder)
{
    QFile file(QString::fromStdString(folder.paths().configPath));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return nlohmann::json::parse(file.readAll().toStdString(), nullptr, false)["experimental"]["clash_api"];
}

int portOf(const nlohmann::json& api)
{
    const std::string controller = api.value("external_controller", "");
    return std::stoi(controller.substr(controller.find(':') + 1));
}

// Content-Length counts the bytes of the body, for example 12 for {"delay":37}.
QByteArray ok(const QByteArray& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\n\r\n" + body;
}

} // namespace

class TestHelperTraffic : public QObject {
    Q_OBJECT

private slots:
    void counters_data();
    void counters();
    void probe_data();
    void probe();
    void withoutTunnel();
    void apiNotListening();
};

void TestHelperTraffic::counters_data()
{
    QTest::addColumn<QByteArray>("apiReply");
    QTest::addColumn<QByteArray>("reply");

    // The daemon's reply puts upload before download, whatever their order in the JSON.
    QTest::newRow("totals") << ok(R"({"downloadTotal":5678,"uploadTotal":1234,"connections":[],"memory":1})")
                            << QByteArray("OK 1234 5678\n");
    // 9000000000 does not fit in 32 bits, where it would wrap to 410065408.
    QTest::newRow("beyond 32 bits") << ok(R"({"downloadTotal":9000000000,"uploadTotal":0})")
                                    << QByteArray("OK 0 9000000000\n");
    const QByteArray unavailable("ERR traffic_unavailable\n");
    QTest::newRow("secret refused") << QByteArray("HTTP/1.1 401 Unauthorized\r\n\r\n{\"message\":\"Unauthorized\"}")
                                    << unavailable;
    QTest::newRow("not JSON") << ok("<html>portal</html>") << unavailable;
    QTest::newRow("counter missing") << ok(R"({"downloadTotal":1})") << unavailable;
    QTest::newRow("negative counter") << ok(R"({"downloadTotal":1,"uploadTotal":-5})") << unavailable;
    QTest::newRow("counter as text") << ok(R"({"downloadTotal":"1","uploadTotal":2})") << unavailable;
    QTest::newRow("no header end") << QByteArray("HTTP/1.1 200 OK\r\n") << unavailable;
    // Ends before the place where a status code would stand, so the parser must check the length
    // before reading one.
    QTest::newRow("cut after the protocol") << QByteArray("HTTP/1.") << unavailable;
    QTest::newRow("status not a number") << QByteArray("HTTP/1.1 2x0 OK\r\n\r\n{}") << unavailable;
    QTest::newRow("nothing") << QByteArray() << unavailable;
}

void TestHelperTraffic::counters()
{
    QFETCH(QByteArray, apiReply);
    QFETCH(QByteArray, reply);
    HelperFolder folder;
    RunningHelper helper(folder);
    QCOMPARE(startedTunnel(folder), QByteArray("OK\n"));
    const nlohmann::json api = clashApiOf(folder);
    ClashApiStandIn standIn(portOf(api), apiReply);

    QCOMPARE(sendRequest(folder.paths().socketPath, "TRAFFIC\n"), reply);
    const QByteArray request = standIn.request();
    QVERIFY2(request.startsWith("GET /connections HTTP/1."), request.constData());
    // The secret has to be the one in the written document, sent as a whole header line.
    QVERIFY2(request.contains("\r\nAuthorization: Bearer " + QByteArray::fromStdString(api.value("secret", "")) + "\r\n"),
             request.constData());
    helper.shutDownAndStopTunnel();
}

// 503 and 504 mean the API did its work but the request through the proxy failed, so the answer is
// unreachable. Any other unusable reply says nothing about the proxy and gives probe_unavailable.
void TestHelperTraffic::probe_data()
{
    QTest::addColumn<QByteArray>("apiReply");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("reached") << ok(R"({"delay":37})") << QByteArray("OK 37\n");
    QTest::newRow("request through the proxy failed")
        << QByteArray("HTTP/1.1 503 Service Unavailable\r\n\r\n{\"message\":\"An error occurred in the delay test\"}")
        << QByteArray("ERR unreachable\n");
    QTest::newRow("timed out") << QByteArray("HTTP/1.1 504 Gateway Timeout\r\n\r\n{}") << QByteArray("ERR unreachable\n");
    const QByteArray unavailable("ERR probe_unavailable\n");
    QTest::newRow("secret refused") << QByteArray("HTTP/1.1 401 Unauthorized\r\n\r\n{}") << unavailable;
    QTest::newRow("delay missing") << ok(R"({"message":"?"})") << unavailable;
    QTest::newRow("cut after the protocol") << QByteArray("HTTP/1.") << unavailable;
}

void TestHelperTraffic::probe()
{
    QFETCH(QByteArray, apiReply);
    QFETCH(QByteArray, reply);
    HelperFolder folder;
    RunningHelper helper(folder);
    QCOMPARE(sendRequest(folder.paths().socketPath, "PROBE\n"), QByteArray("ERR not_running\n"));
    QCOMPARE(startedTunnel(folder), QByteArray("OK\n"));
    const nlohmann::json api = clashApiOf(folder);
    ClashApiStandIn standIn(portOf(api), apiReply);

    QCOMPARE(sendRequest(folder.paths().socketPath, "PROBE\n"), reply);
    // The document's own resolver, reached through the proxy, within five seconds.
    const QByteArray request = standIn.request();
    // The colon and slashes of the target are percent-encoded as %3A and %2F, so it stays a single
    // query value. The timeout is in milliseconds.
    QVERIFY2(request.startsWith("GET /proxies/proxy/delay?timeout=5000&url=https%3A%2F%2F1.1.1.1%2F HTTP/1.0\r\n"),
             request.constData());
    helper.shutDownAndStopTunnel();
}

// Covers both ways of having no tunnel: before the first START, and after a STOP that leaves the
// old document in the folder.
void TestHelperTraffic::withoutTunnel()
{
    HelperFolder folder;
    RunningHelper helper(folder);
    QCOMPARE(sendRequest(folder.paths().socketPath, "TRAFFIC\n"), QByteArray("ERR not_running\n"));
    QCOMPARE(startedTunnel(folder), QByteArray("OK\n"));
    QCOMPARE(sendRequest(folder.paths().socketPath, "STOP\n"), QByteArray("OK\n"));
    QCOMPARE(sendRequest(folder.paths().socketPath, "TRAFFIC\n"), QByteArray("ERR not_running\n"));
}

// The tunnel runs but nothing listens on the API port, so the reply is traffic_unavailable and not
// not_running.
void TestHelperTraffic::apiNotListening()
{
    HelperFolder folder;
    RunningHelper helper(folder);
    QCOMPARE(startedTunnel(folder), QByteArray("OK\n"));
    QCOMPARE(sendRequest(folder.paths().socketPath, "TRAFFIC\n"), QByteArray("ERR traffic_unavailable\n"));
    helper.shutDownAndStopTunnel();
}

QTEST_GUILESS_MAIN(TestHelperTraffic)
#include "tst_helper_traffic.moc"
