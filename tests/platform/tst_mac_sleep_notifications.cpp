// The macOS side of the sleep watcher, kept as data: which workspace
// notifications stand for going to sleep and for waking up.

#include "platform/system_events/mac_sleep_notifications.h"

#include <QTest>

Q_DECLARE_METATYPE(std::optional<morva::SleepEvent>)

namespace morva {

class MacSleepNotificationsTest : public QObject {
    Q_OBJECT

private slots:
    void events_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<SleepEvent>>("event");
        QTest::newRow("wake") << "NSWorkspaceDidWakeNotification" << std::optional(SleepEvent::resumed);
        QTest::newRow("sleep") << "NSWorkspaceWillSleepNotification" << std::optional(SleepEvent::sleeping);
        // The screens' sleep is not the machine's.
        QTest::newRow("screens wake") << "NSWorkspaceScreensDidWakeNotification" << std::optional<SleepEvent>();
        QTest::newRow("case matters") << "nsworkspacedidwakenotification" << std::optional<SleepEvent>();
        QTest::newRow("empty") << "" << std::optional<SleepEvent>();
    }
    void events()
    {
        QFETCH(QString, name);
        QFETCH(std::optional<SleepEvent>, event);
        QCOMPARE(sleepEventForMacNotification(name), event);
    }
};

} // namespace morva

QTEST_GUILESS_MAIN(morva::MacSleepNotificationsTest)
#include "tst_mac_sleep_notifications.moc"
