// DBusNotifier against the stand-in notification service on a private session
// bus (the test runs under dbus-run-session).

#include "platform/linux/dbus_notifier.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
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
    // One command line for the stand-in, "invoke ID KEY".
    void send(const QByteArray &line) { m_process.write(line + '\n'); }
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

    // The button and a click on the notification both come back as the
    // action's key; a wrong key, someone else's notification or another
    // client's claim does not.
    void actionComesBack()
    {
        FakeNotifications service;
        QVERIFY(service.start());
        DBusNotifier notifier;
        QSignalSpy invoked(&notifier, &Notifier::actionInvoked);
        const auto idOf = [](const QJsonObject &shown) {
            return QByteArray::number(shown.value(QStringLiteral("id")).toInteger());
        };

        notifier.notify(QStringLiteral("VPN Connected"), QStringLiteral("Server: EU"));
        const QJsonObject plain = QJsonDocument::fromJson(service.nextLine()).object();
        QCOMPARE(plain.value(QStringLiteral("actions")).toArray(), QJsonArray());
        notifier.notifyWithAction(QStringLiteral("Your plan ends within a day"), QStringLiteral("End date: 2026-03-05."),
                                  NotificationAction{QStringLiteral("renew-plan"), QStringLiteral("Renew Plan")});
        const QJsonObject renew = QJsonDocument::fromJson(service.nextLine()).object();
        QCOMPARE(renew.value(QStringLiteral("actions")).toArray(),
                 (QJsonArray{"default", "Renew Plan", "renew-plan", "Renew Plan"}));
        notifier.notifyWithAction(QStringLiteral("Second"), QStringLiteral("Another one"),
                                  NotificationAction{QStringLiteral("open-other"), QStringLiteral("Open")});
        const QJsonObject other = QJsonDocument::fromJson(service.nextLine()).object();

        // Another client on the bus claims a press; the bus has passed the
        // claim on once it answers that client's next call.
        QDBusConnection intruder = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("intruder"));
        QDBusMessage forged = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        forged << uint(idOf(renew).toUInt()) << QStringLiteral("renew-plan");
        QVERIFY(intruder.send(forged));
        QVERIFY(intruder.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")).value());

        // The service's signals arrive in the order sent, after the claim:
        // the first one heard shows that none before it counted.
        service.send("invoke " + idOf(plain) + " default");
        service.send("invoke " + idOf(renew) + " something-else");
        service.send("invoke " + idOf(other) + " open-other");
        QVERIFY(invoked.wait(10'000));
        QCOMPARE(invoked.size(), 1);
        QCOMPARE(invoked.first().first().toString(), QStringLiteral("open-other"));
        // A click on the notification itself.
        service.send("invoke " + idOf(renew) + " default");
        QVERIFY(invoked.wait(10'000));
        QCOMPARE(invoked.size(), 2);
        QCOMPARE(invoked.last().first().toString(), QStringLiteral("renew-plan"));
        QDBusConnection::disconnectFromBus(QStringLiteral("intruder"));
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
