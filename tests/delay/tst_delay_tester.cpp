/*
 * Tests the delay measurement at two levels: the parsing and building of single Clash API
 * messages, and whole runs of DelayTester against loopback servers. Small servers that accept,
 * stay silent or have already closed stand for the measured ones, so the results depend on no
 * outside network. The runs go through measureAll, which waits for the measurement and gathers its
 * reports by position; the last test instead keeps the task itself, so that it can destroy the
 * tester halfway. A result's kind tells whether sing-box measured it over HTTP or a plain
 * connection was timed.
 */
#include "services/delay/clash_delay_request.h"
#include "services/delay/delay_tester.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorotask.h>

#include <map>
#include <memory>

using namespace std::chrono_literals;

namespace morva {

namespace {

// aes-128-gcm with the password "test", to `port` on loopback.
VpnProfile shadowsocksTo(quint16 port, const QString &name)
{
    // Base64 text holds no percent sign, so the later arg calls cannot mistake a part of it for
    // one of their own places.
    const QString userInfo = QString::fromLatin1(QByteArray("aes-128-gcm:test").toBase64());
    return VpnProfile{name, std::nullopt, QStringLiteral("ss://%1@127.0.0.1:%2#%3").arg(userInfo).arg(port).arg(name),
                      true};
}

// A loopback port where nothing listens.
quint16 closedPort()
{
    // Port 0 lets the system pick a free port. The number is read before the destructor closes the
    // listener on return, and from then on connections to it are refused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// Takes connections and never answers them.
class SilentServer {
public:
    SilentServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        // Emptying the queue each time keeps the server accepting past Qt's limit on pending
        // connections. The sockets belong to the server and stay open as long as it does, so a
        // client sees neither data nor a close.
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                socket->setParent(&m_server);
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

// Whether a process of this user runs with `argument` on its command line.
bool runningWithArgument(const QString &argument)
{
    // The scan needs Linux's /proc. The digit check comes before open in the condition because the
    // listing also holds entries such as "." and "self"; for "." the path would lead to
    // /proc/cmdline, the kernel's own command line.
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!pid.front().isDigit() || !commandLine.open(QIODevice::ReadOnly))
            continue;
        // The arguments are separated by NUL bytes, so the match is on one whole argument, not on
        // a part of a longer one.
        const QList<QByteArray> words = commandLine.readAll().split('\0');
        QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
        status.open(QIODevice::ReadOnly);
        // A process that has ended but has not been reaped keeps its /proc entry with state Z
        // after the name in parentheses; it does not count as running.
        const bool zombie = status.readAll().contains(") Z ");
        if (!zombie && words.contains(argument.toUtf8()))
            return true;
    }
    return false;
}

// Runs one measurement to its end and returns the results by position. The map keeps one entry per
// position, so `reports` counts the calls separately: a server reported twice shows as a count
// above the map's size.
std::map<qsizetype, DelayResult> measureAll(DelayTester &tester, const QList<VpnProfile> &servers, int *reports)
{
    std::map<qsizetype, DelayResult> results;
    *reports = 0;
    // Stays false, so no run made through here is asked to stop.
    auto stop = std::make_shared<const bool>(false);
    // waitFor spins an event loop until the task is done, which keeps the locals that the callback
    // holds by reference alive for the whole run.
    QCoro::waitFor(tester.measure(
        servers,
        [&](qsizetype position, DelayResult result) {
            ++*reports;
            results[position] = result;
        },
        stop));
    return results;
}

DelayTestOptions shortOptions()
{
    DelayTestOptions options;
    // Servers that never answer use up this limit, so it is kept short; starting a real process
    // gets the longer one below.
    options.limit = 400ms;
    options.startLimit = 5s;
    return options;
}

} // namespace

class DelayTesterTest : public QObject {
    Q_OBJECT

private slots:
    void clashApiAnswers_data()
    {
        // An empty optional in the second column means that the answer must yield no delay.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<std::optional<int>>("delay");
        QTest::newRow("answered") << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n{\"delay\":87}\n")
                                  << std::optional<int>(87);
        QTest::newRow("request failed") << QByteArray("HTTP/1.1 503 Service Unavailable\r\n\r\n{\"message\":\"x\"}")
                                        << std::optional<int>();
        QTest::newRow("timed out") << QByteArray("HTTP/1.1 504 Gateway Timeout\r\n\r\n{\"message\":\"Timeout\"}")
                                   << std::optional<int>();
        // A zero is well-formed JSON in a successful reply, yet it must not pass for a measured
        // time.
        QTest::newRow("zero delay") << QByteArray("HTTP/1.1 200 OK\r\n\r\n{\"delay\":0}") << std::optional<int>();
        QTest::newRow("not JSON") << QByteArray("HTTP/1.1 200 OK\r\n\r\nfast") << std::optional<int>();
        QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << std::optional<int>();
        // The blank line that ends the headers is absent, so the 200 status alone must not count
        // as a result.
        QTest::newRow("cut before the body") << QByteArray("HTTP/1.1 200 OK\r\n") << std::optional<int>();
    }
    void clashApiAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(std::optional<int>, delay);
        const std::optional<ClashApiReply> reply = parseClashApiReply(answer);
        // Either step may turn an answer down, the parser or the reading of the delay; the rows
        // check only the outcome of both together.
        QCOMPARE(reply ? delayFromReply(*reply) : std::nullopt, delay);
    }

    void theRequestNamesTheOutboundAndEscapesTheUrl()
    {
        // The inner URL's own "&" has to become %26, or "c" would be read as a further parameter
        // of the API request.
        QCOMPARE(delayTestTarget(QStringLiteral("server-7"), QStringLiteral("https://1.1.1.1/?a=b&c"), 5000ms),
                 QByteArray("/proxies/server-7/delay?timeout=5000&url=https%3A%2F%2F1.1.1.1%2F%3Fa%3Db%26c"));
    }

    // A stand-in sing-box records its document and how it may be read, then ends
    // without serving: the batch falls back to connection times.
    void singboxGetsAPrivateDocumentAndAFallbackWhenItDoesNotComeUp()
    {
        QTemporaryDir scratch;
        const QString record = scratch.filePath("record");
        const QString program = scratch.filePath("sing-box");
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The third argument is the document and the fifth the run's folder. stat writes their
        // octal modes on a line each, and the copy is needed because the folder is gone by the
        // time the test reads it.
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "stat -c %a \"$3\" \"$5\" > '%1.modes'\n"
                                    "cp \"$3\" '%1.json'\n"
                                    "echo \"$5\" > '%1.folder'\n"
                                    "exit 1\n")
                         .arg(record)
                         .toUtf8());
        // Closing writes out the buffer, and Linux refuses to execute a file that is still open
        // for writing.
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

        QTcpServer listening;
        QVERIFY(listening.listen(QHostAddress::LocalHost, 0));
        DelayTester tester([program] { return program; }, shortOptions());
        const QList<VpnProfile> servers{shadowsocksTo(listening.serverPort(), "open"),
                                        shadowsocksTo(closedPort(), "closed")};
        int reports = 0;
        const std::map<qsizetype, DelayResult> results = measureAll(tester, servers, &reports);

        QCOMPARE(reports, 2);
        QCOMPARE(results.at(0).kind, DelayKind::tcp);
        QVERIFY(results.at(0).milliseconds.has_value());
        // A refused connection is still reported, with no time and the kind of the measure that
        // was tried.
        QCOMPARE(results.at(1), (DelayResult{std::nullopt, DelayKind::tcp}));

        QFile modes(record + ".modes");
        QVERIFY(modes.open(QIODevice::ReadOnly));
        // The document is readable and writable by its owner alone, and the folder can be entered
        // by its owner alone.
        QCOMPARE(modes.readAll(), QByteArray("600\n700\n"));
        QFile folder(record + ".folder");
        QVERIFY(folder.open(QIODevice::ReadOnly));
        QVERIFY2(!QDir(QString::fromUtf8(folder.readAll().trimmed())).exists(), "the run's folder outlived it");

        QFile copy(record + ".json");
        QVERIFY(copy.open(QIODevice::ReadOnly));
        const QJsonObject document = QJsonDocument::fromJson(copy.readAll()).object();
        const QJsonObject api = document["experimental"].toObject()["clash_api"].toObject();
        QVERIFY(api["external_controller"].toString().startsWith("127.0.0.1:"));
        QCOMPARE(api["secret"].toString().size(), 48);
        const QJsonArray outbounds = document["outbounds"].toArray();
        QCOMPARE(outbounds.size(), 2);
        // Tags follow the position in the list, not the profile's name: the second server, named
        // "closed", becomes server-1.
        QCOMPARE(outbounds[1].toObject()["tag"].toString(), QStringLiteral("server-1"));
        QCOMPARE(outbounds[1].toObject()["type"].toString(), QStringLiteral("shadowsocks"));
    }

    void withoutSingboxTheConnectionTimeStandsIn()
    {
        QTcpServer listening;
        QVERIFY(listening.listen(QHostAddress::LocalHost, 0));
        SilentServer silent;
        // Refusals end an attempt at once: with a limit of an hour, waiting it out would hang the test.
        DelayTestOptions options;
        options.limit = 1h;
        // An empty optional in place of a path tells the tester that there is no sing-box to run.
        DelayTester tester([] { return std::nullopt; }, options);
        const QList<VpnProfile> servers{shadowsocksTo(listening.serverPort(), "open"),
                                        shadowsocksTo(closedPort(), "closed"),
                                        VpnProfile{"unusable", std::nullopt, QStringLiteral("socks://x@h:1#u"), true},
                                        shadowsocksTo(silent.port(), "silent")};
        int reports = 0;
        const std::map<qsizetype, DelayResult> results = measureAll(tester, servers, &reports);

        QCOMPARE(reports, 4);
        QVERIFY(results.at(0).milliseconds.has_value());
        QCOMPARE(results.at(1), (DelayResult{std::nullopt, DelayKind::tcp}));
        // The profile whose link cannot be used keeps its position and gets a report too, so the
        // caller is not left waiting for it.
        QCOMPARE(results.at(2), (DelayResult{std::nullopt, DelayKind::tcp}));
        // A connection is all this measure sees, and a silent server accepts one.
        QVERIFY(results.at(3).milliseconds.has_value());
        for (const auto &[position, result] : results)
            QCOMPARE(result.kind, DelayKind::tcp);
    }

    // The real sing-box: servers that refuse, that never answer, and more of
    // them than are measured at once, each reported once as a timeout of the
    // HTTP measure.
    void singboxReportsEachServerOnceAndNoAnswerAsTimeout()
    {
        const QString singbox = QStringLiteral(MORVA_SINGBOX_BINARY);
        QVERIFY2(QFile::exists(singbox), "the build has no sing-box");
        SilentServer silent;
        QList<VpnProfile> servers;
        // Even positions refuse and odd ones stay silent, so both sorts of failure occur side by
        // side within a batch.
        for (int i = 0; i < 20; ++i)
            servers.append(i % 2 ? shadowsocksTo(silent.port(), QStringLiteral("silent %1").arg(i))
                                 : shadowsocksTo(closedPort(), QStringLiteral("closed %1").arg(i)));
        DelayTestOptions options = shortOptions();
        // Twenty servers in sevens make two full batches and a last one of six, which covers the
        // uneven remainder.
        options.batchSize = 7;
        DelayTester tester([singbox] { return singbox; }, options);
        int reports = 0;
        const std::map<qsizetype, DelayResult> results = measureAll(tester, servers, &reports);

        // Twenty calls and twenty distinct positions together prove that no server was left out or
        // reported twice.
        QCOMPARE(reports, 20);
        QCOMPARE(results.size(), std::size_t(20));
        // The HTTP kind, even for refused connections, shows that sing-box came up and the run did
        // not fall back to connection times.
        for (const auto &[position, result] : results)
            QCOMPARE(result, (DelayResult{std::nullopt, DelayKind::http}));
    }

    // A program that ends mid-measurement destroys its tester: the sing-box it
    // runs and the folder with the secret go with it.
    void theTesterEndsItsRunsWhenItGoes()
    {
        const QString singbox = QStringLiteral(MORVA_SINGBOX_BINARY);
        QVERIFY2(QFile::exists(singbox), "the build has no sing-box");
        QTemporaryDir temporary;
        const QByteArray previous = qgetenv("TMPDIR");
        // Temporary folders now land in an otherwise empty place, so the single entry that appears
        // there must be the run's folder.
        qputenv("TMPDIR", temporary.path().toUtf8());
        SilentServer silent;
        DelayTestOptions options;
        // Long enough that the silent server's timeout does not end the measurement before the
        // tester is destroyed.
        options.limit = 30s;
        auto tester = std::make_unique<DelayTester>([singbox] { return singbox; }, options);
        auto stop = std::make_shared<const bool>(false);
        bool reported = false;
        // The task is held, not waited for; the QTRY macros below run the event loop that carries
        // it forward.
        QCoro::Task<> measuring =
            tester->measure({shadowsocksTo(silent.port(), "silent")}, [&](qsizetype, DelayResult) { reported = true; },
                            stop);
        const QDir folder(temporary.path());
        QTRY_COMPARE(folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
        const QString runFolder = folder.filePath(folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot).first());
        // The run's folder is among sing-box's arguments and its name is unique, so it identifies
        // this process among others. Waiting for it here makes sure there is something to end.
        QTRY_VERIFY(runningWithArgument(runFolder));

        // Destroyed while the measurement is still under way, which is the case under test.
        tester.reset();
        // Restored ahead of the checks, since a failing check returns from the function at once.
        qputenv("TMPDIR", previous);
        // The folder must be gone as soon as the destructor returns, whereas the process gets a
        // moment to disappear.
        QVERIFY(!QDir(runFolder).exists());
        QTRY_VERIFY(!runningWithArgument(runFolder));
        QVERIFY(!reported);
    }
};

} // namespace morva

// Sockets, processes and coroutines need an event loop but no display, so a core application is
// enough.
QTEST_GUILESS_MAIN(morva::DelayTesterTest)
#include "tst_delay_tester.moc"
