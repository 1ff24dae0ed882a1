#include "scripted_helper_server.h"
#include "services/engine/helper_client.h"

#include <QElapsedTimer>
#include <QTest>
#include <qcoro/qcorotask.h>

using namespace std::chrono_literals;

namespace morva {

class HelperClientTest : public QObject {
    Q_OBJECT

    static HelperClientLimits shortLimits()
    {
        return HelperClientLimits{150ms, 150ms, 300ms, 200ms};
    }

private slots:
    void withoutAHelperEveryRequestIsUnreachable()
    {
        HelperClient client(QStringLiteral("/nonexistent/morvavpn-helper.sock"), shortLimits());
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(QCoro::waitFor(client.ping()), false);
        QCOMPARE(QCoro::waitFor(client.isRunning()), false);
        QCOMPARE(QCoro::waitFor(client.status()), QStringLiteral("ERR unreachable"));
        QCOMPARE(QCoro::waitFor(client.start(QStringLiteral("{}"))), QStringLiteral("ERR unreachable"));
        QCOMPARE(QCoro::waitFor(client.stop()), QStringLiteral("ERR unreachable"));
        QVERIFY(timer.elapsed() < 150);  // none waited for its time limit
    }

    void pingReplies_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("pong");

        QTest::newRow("with line end") << QByteArray("PONG\n") << true;
        QTest::newRow("spaces and carriage return") << QByteArray("  PONG \r\n") << true;
        QTest::newRow("lower case") << QByteArray("pong\n") << false;
        QTest::newRow("nothing") << QByteArray() << false;
        QTest::newRow("an error") << QByteArray("ERR unauthorized\n") << false;
    }
    void pingReplies()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, pong);
        ScriptedHelperServer server;
        server.answer = answer;
        HelperClient client(server.path(), shortLimits());
        QCOMPARE(QCoro::waitFor(client.ping()), pong);
        QCOMPARE(server.received, QByteArray("PING\n"));
    }

    void repliesArePassedOnTrimmed()
    {
        ScriptedHelperServer server;
        HelperClient client(server.path(), shortLimits());
        server.answer = "ERR singbox_missing\n";
        QCOMPARE(QCoro::waitFor(client.status()), QStringLiteral("ERR singbox_missing"));
        server.answer = "";
        QCOMPARE(QCoro::waitFor(client.stop()), QString());
        server.received.clear();
        server.answer = "RUNNING\n";
        QVERIFY(QCoro::waitFor(client.isRunning()));
        QCOMPARE(server.received, QByteArray("STATUS\n"));
    }

    void startCountsBytesNotCharacters()
    {
        ScriptedHelperServer server;
        server.answer = "OK\n";
        HelperClient client(server.path(), shortLimits());
        const QString outbound = QStringLiteral(R"({"type":"vless","tag":"Zürich – Ünye"})");
        QCOMPARE(QCoro::waitFor(client.start(outbound)), QStringLiteral("OK"));

        const QByteArray payload = outbound.toUtf8();
        QVERIFY(payload.size() > outbound.size());
        QCOMPARE(server.received, "START " + QByteArray::number(payload.size()) + "\n" + payload);
    }

    void aSilentHelperTimesOut()
    {
        ScriptedHelperServer server;
        server.behaviour = ScriptedHelperServer::Behaviour::silent;
        HelperClient client(server.path(), shortLimits());
        QElapsedTimer timer;
        timer.start();
        // Each request waited for its own limit (150 ms, then 300 ms), give or take timer rounding.
        QCOMPARE(QCoro::waitFor(client.ping()), false);
        QVERIFY(timer.elapsed() >= 130);
        QCOMPARE(QCoro::waitFor(client.start(QStringLiteral("{}"))), QStringLiteral("ERR timeout"));
        QVERIFY(timer.elapsed() >= 130 + 270);
        QCOMPARE(QCoro::waitFor(client.stop()), QStringLiteral("ERR timeout"));
    }

    void overlappingRequestsEachGetTheirAnswer()
    {
        ScriptedHelperServer server;
        server.answer = "STOPPED\n";
        HelperClient client(server.path(), shortLimits());
        auto first = client.status();
        auto second = client.status();
        QCOMPARE(QCoro::waitFor(std::move(first)), QStringLiteral("STOPPED"));
        QCOMPARE(QCoro::waitFor(std::move(second)), QStringLiteral("STOPPED"));
    }
};

} // namespace morva

QTEST_GUILESS_MAIN(morva::HelperClientTest)
#include "helper_client_test.moc"
