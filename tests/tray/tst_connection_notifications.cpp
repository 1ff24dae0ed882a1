// Which connection changes become desktop notifications, with which texts:
// over the real VpnProvider and SettingsProvider and a recording notifier.

#include "platform/qt/memory_stores.h"
#include "recording_notifier.h"
#include "providers/settings_provider.h"
#include "providers/vpn_provider.h"
#include "services/account/storage_service.h"
#include "ui/gallery/scripted_engine.h"
#include "ui/notifications/connection_notifications.h"
#include "vpn_provider_fixture.h"

#include <QTest>
#include <qcoro/qcorotask.h>

#include <memory>

using namespace std::chrono_literals;

namespace morva {

namespace {

// A change of the connection as the holder shows it.
struct Step {
    VpnState state;
    QString errorCode;  // empty: none
};

// The name must appear unchanged in the notification texts. The link's fragment is the same name
// percent-encoded, with %2C for the comma and %20 for the space.
const VpnProfile kServer{QStringLiteral("Almanya, Frankfurt"), std::nullopt,
                         QStringLiteral("trojan://secret@de.example:443#Almanya%2C%20Frankfurt"), true};

} // namespace

class ConnectionNotificationsTest : public QObject {
    Q_OBJECT

    StorageService *storage = nullptr;
    // From here on the members stand in the order in which init() builds them: later ones receive
    // pointers or references to earlier ones.
    std::unique_ptr<ScriptedEngine> engine;
    std::unique_ptr<VpnProvider> vpn;
    std::unique_ptr<SettingsProvider> settings;
    std::unique_ptr<RecordingNotifier> notifier;
    std::unique_ptr<ConnectionNotifications> notifications;

private slots:
    void init()
    {
        // install() takes over the service and returns a reference, so the test keeps a plain
        // pointer that cleanup() doesn't delete. New memory stores for every test keep settings
        // from carrying over.
        storage = &StorageService::install(
            std::make_unique<StorageService>(std::make_unique<MemoryKeyStore>(), std::make_unique<MemoryPreferences>()));
        // waitFor() runs the event loop until the task has finished, so the holders below are
        // built over an initialised storage.
        QCoro::waitFor(storage->init());
        engine = std::make_unique<ScriptedEngine>();
        vpn = std::make_unique<VpnProvider>(nullptr, engine.get(), storage, nullptr, nullptr, testing::fastTimings());
        settings = std::make_unique<SettingsProvider>(*storage, QLocale(QLocale::English));
        notifier = std::make_unique<RecordingNotifier>();
        notifications = std::make_unique<ConnectionNotifications>(*vpn, *settings, *notifier);
        // The server is chosen while notifications already exists. No expected list has an entry
        // for it: choosing a server must stay silent.
        QCoro::waitFor(vpn->switchTo(kServer));
    }
    void cleanup()
    {
        // Reverse order of construction, so that nothing outlives what it was given.
        notifications.reset();
        notifier.reset();
        settings.reset();
        vpn.reset();
        engine.reset();
    }

    // The rows show that the state before counts as much as the new one: disconnected says nothing
    // after disconnecting, but is reported as a drop straight after connected.
    void changes_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("expected");

        using S = VpnState;
        // Two steps, one text: connecting alone isn't announced.
        const QList<Step> up{{S::connecting, {}}, {S::connected, {}}};
        // Passing through disconnecting is what marks the end as the user's wish.
        const QList<Step> userDown{{S::disconnecting, {}}, {S::disconnected, {}}};
        QTest::newRow("the tunnel comes up")
            << up << "en" << true << QStringList{"VPN Connected — Server: Almanya, Frankfurt"};
        QTest::newRow("in Russian") << up << "ru" << true << QStringList{"VPN подключён — Сервер: Almanya, Frankfurt"};
        QTest::newRow("in Turkish") << up << "tr" << true << QStringList{"VPN Bağlı — Sunucu: Almanya, Frankfurt"};
        QTest::newRow("a language without texts: English")
            << up << "de" << true << QStringList{"VPN Connected — Server: Almanya, Frankfurt"};
        // With the setting on, these same steps give two texts, as the row for a dropped tunnel
        // shows.
        QTest::newRow("setting off") << up + QList<Step>{{S::disconnected, {}}} << "en" << false << QStringList();
        QTest::newRow("the user disconnects") << up + userDown << "en" << true
                                              << QStringList{"VPN Connected — Server: Almanya, Frankfurt"};
        QTest::newRow("the tunnel drops")
            << up + QList<Step>{{S::disconnected, {}}} << "en" << true
            << QStringList{"VPN Connected — Server: Almanya, Frankfurt",
                           "VPN Disconnected — Your traffic no longer goes through the VPN."};
        QTest::newRow("the tunnel fails while up")
            << up + QList<Step>{{S::error, "vpn_error"}} << "en" << true
            << QStringList{"VPN Connected — Server: Almanya, Frankfurt", "Connection Error — VPN error"};
        QTest::newRow("an attempt fails") << QList<Step>{{S::connecting, {}}, {S::error, "connection_failed"}} << "ru"
                                          << true << QStringList{"Ошибка подключения — Не удалось подключиться"};
        // The error code outweighs the state here: disconnected with a code is told as a
        // connection error, not as a disconnection.
        QTest::newRow("consent refused")
            << QList<Step>{{S::connecting, {}}, {S::disconnected, "permission_denied"}} << "en" << true
            << QStringList{"Connection Error — VPN permission denied"};
        QTest::newRow("the user stops an attempt") << QList<Step>{{S::connecting, {}}} + userDown << "en" << true
                                                   << QStringList();
        // Four steps, one text: the error is told, and the disconnecting and disconnected that
        // follow it add nothing.
        QTest::newRow("a stop after an error says nothing more")
            << QList<Step>{{S::connecting, {}}, {S::error, "connection_failed"}} + userDown << "en" << true
            << QStringList{"Connection Error — Couldn't connect"};
        QTest::newRow("repeated notifications of one state")
            << up + QList<Step>{{S::connected, {}}, {S::connected, {}}} << "en" << true
            << QStringList{"VPN Connected — Server: Almanya, Frankfurt"};
    }
    void changes()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(QString, language);
        QFETCH(bool, enabled);
        QFETCH(QStringList, expected);

        // Both settings are stored before the first step, since they decide whether and in which
        // language it is told.
        QCoro::waitFor(settings->setLanguage(language));
        QCoro::waitFor(settings->set(QStringLiteral("notifications"), enabled));
        for (const Step &step : steps) {
            // A new preview for every step keeps an error code from leaking into the next one.
            VpnPreview preview;
            preview.state = step.state;
            preview.selected = kServer;
            // Without a code the field stays unset, which differs from a code that is an empty
            // string.
            if (!step.errorCode.isEmpty())
                preview.errorCode = step.errorCode;
            vpn->showPreview(preview);
        }
        // Nothing is awaited after the last step, so the texts must be shown within the
        // showPreview() call itself.
        QCOMPARE(notifier->shown, expected);
    }

    void aRealConnectionAndDisconnection()
    {
        // connect() succeeding doesn't yet mean that the tunnel is up; the engine's report below
        // brings that.
        QVERIFY(QCoro::waitFor(vpn->connect()));
        engine->report(EngineState::connected);
        // A real disconnect() must look like the user's own: the list still holds just the text
        // for the connection.
        QCoro::waitFor(vpn->disconnect());
        QCOMPARE(notifier->shown, QStringList{"VPN Connected — Server: Almanya, Frankfurt"});
    }

    void aRefusedConsent()
    {
        // The engine refuses permission, so connect() returns false and the real path ends in the
        // same text as the "consent refused" row.
        engine->permission = false;
        QVERIFY(!QCoro::waitFor(vpn->connect()));
        QCOMPARE(notifier->shown, QStringList{"Connection Error — VPN permission denied"});
    }

    void nothingInDemoMode()
    {
        vpn->setDemoMode(true);
        QVERIFY(QCoro::waitFor(vpn->connect()));
        // Makes sure that the demo connection really came up; otherwise an empty list would prove
        // nothing.
        QCOMPARE(vpn->state(), VpnState::connected);
        QCoro::waitFor(vpn->disconnect());
        // Errors stay silent in demo mode too, although the same code gives a text in the row for
        // a tunnel failing while up.
        VpnPreview failed;
        failed.state = VpnState::error;
        failed.errorCode = QStringLiteral("vpn_error");
        vpn->showPreview(failed);
        QCOMPARE(notifier->shown, QStringList());
    }
};

} // namespace morva

QTEST_GUILESS_MAIN(morva::ConnectionNotificationsTest)
#include "tst_connection_notifications.moc"
