// DBusNotifier against the stand-in notification service on a private session
// bus (the test runs under dbus-run-session).

#include "platform/dbus_notifier.h"

#include <QDBusConnectionInterface>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

namespace morva {

namespace {

// The stand-in as a child process; ends when its standard input closes.
class FakeNotifications {
public:
    bool start()
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(FAKE_NOTIFICATIONS_PATH), QStringList());
        return m_process.waitForStarted() && nextLine() == QByteArray("ready");
    }
    QByteArray nextLine()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(10'000))
                return {};
        }
        return m_process.readLine().trimmed();
    }
    ~FakeNotifications()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

} // namespace

class DBusNotifierTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Never talk to a real desktop's notification service.
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        QVERIFY(!bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")));
    }

    void withoutAServiceNothingHappens()
    {
        DBusNotifier notifier;
        notifier.notify(QStringLiteral("lost"), QStringLiteral("nobody listens"));
        // What a service started afterwards receives is only what came after it.
        FakeNotifications service;
        QVERIFY(service.start());
        notifier.notify(QStringLiteral("VPN Connected"), QStringLiteral("Server: EU"));
        const QJsonObject shown = QJsonDocument::fromJson(service.nextLine()).object();
        QCOMPARE(shown.value(QStringLiteral("summary")).toString(), QStringLiteral("VPN Connected"));
    }

    void titleBodyAndTheProgramsName()
    {
        FakeNotifications service;
        QVERIFY(service.start());
        DBusNotifier notifier;
        notifier.notify(QStringLiteral("VPN подключён"), QStringLiteral("Сервер: 🇩🇪 Frankfurt"));
        const QJsonObject shown = QJsonDocument::fromJson(service.nextLine()).object();
        QCOMPARE(shown.value(QStringLiteral("app_name")).toString(), QStringLiteral("MorvaVPN"));
        QCOMPARE(shown.value(QStringLiteral("summary")).toString(), QStringLiteral("VPN подключён"));
        QCOMPARE(shown.value(QStringLiteral("body")).toString(), QStringLiteral("Сервер: 🇩🇪 Frankfurt"));
        QCOMPARE(shown.value(QStringLiteral("desktop_entry")).toString(), QStringLiteral("com.morvavpn.morvavpn"));
        QCOMPARE(shown.value(QStringLiteral("app_icon")).toString(), QStringLiteral("com.morvavpn.morvavpn"));
    }

    // A server name from a subscription is text, not markup for the desktop.
    void bodyMarkupIsEscaped_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("sent");
        QTest::newRow("link") << QStringLiteral("Server: <a href=\"https://x.example\">EU</a>")
                              << QStringLiteral("Server: &lt;a href=&quot;https://x.example&quot;&gt;EU&lt;/a&gt;");
        QTest::newRow("picture of a local file") << QStringLiteral("<img src=\"file:///etc/passwd\"/>")
                                                 << QStringLiteral("&lt;img src=&quot;file:///etc/passwd&quot;/&gt;");
        QTest::newRow("ampersand and an entity") << QStringLiteral("R&D &amp; more")
                                                 << QStringLiteral("R&amp;D &amp;amp; more");
    }

    void bodyMarkupIsEscaped()
    {
        QFETCH(QString, body);
        QFETCH(QString, sent);
        FakeNotifications service;
        QVERIFY(service.start());
        DBusNotifier notifier;
        notifier.notify(QStringLiteral("VPN <b>Connected</b>"), body);
        const QJsonObject shown = QJsonDocument::fromJson(service.nextLine()).object();
        QCOMPARE(shown.value(QStringLiteral("body")).toString(), sent);
        QCOMPARE(shown.value(QStringLiteral("summary")).toString(), QStringLiteral("VPN <b>Connected</b>"));
    }
};

} // namespace morva

QTEST_GUILESS_MAIN(morva::DBusNotifierTest)
#include "tst_dbus_notifier.moc"
