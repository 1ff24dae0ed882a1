// DesktopTray over the real state holders, a scripted engine and recording
// tray and window: what it draws, when it redraws, what the menu does, what
// closing the window means and the order of the quit steps.

#include "platform/qt/memory_stores.h"
#include "providers/root_scope.h"
#include "providers/settings_provider.h"
#include "providers/vpn_provider.h"
#include "services/account/storage_service.h"
#include "tray/desktop_tray.h"
#include "tray/tray_menu.h"
#include "tray_fakes.h"
#include "ui/gallery/scripted_engine.h"
#include "vpn_provider_fixture.h"

#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <memory>

using namespace std::chrono_literals;

namespace morva {

using testing::fastTimings;
using testing::server;

// The tray and window fakes write to one shared log, so a single list shows the order of calls
// across both. init() builds the DesktopTray but doesn't start it: each test calls start() itself,
// after any preparation that must come first.
class DesktopTrayTest : public QObject {
    Q_OBJECT

    QStringList log;
    // Owned by the installed service, not by the test.
    StorageService *storage = nullptr;
    std::unique_ptr<ScriptedEngine> engine;
    std::unique_ptr<RootScope> scope;
    std::unique_ptr<RecordingTray> tray;
    std::unique_ptr<RecordingWindow> window;
    std::unique_ptr<DesktopTray> desktopTray;

    // The scope builds a holder when it is first asked for, so calling vpn() or settings() before
    // start() would itself build one.
    VpnProvider &vpn() { return scope->get<VpnProvider>(); }
    SettingsProvider &settings() { return scope->get<SettingsProvider>(); }

    // Brings the tunnel up, choosing the server EU unless one is selected already. The redraws on
    // the way land in the log, so callers that compare it clear it afterwards.
    void connectUp()
    {
        if (!vpn().selected())
            QCoro::waitFor(vpn().switchTo(server(QStringLiteral("EU"))));
        // A failed check leaves this helper only; the calling test still runs on.
        QVERIFY(QCoro::waitFor(vpn().connect()));
        engine->report(EngineState::connected);
        QCOMPARE(vpn().state(), VpnState::connected);
    }

private slots:
    void init()
    {
        log.clear();
        storage = &StorageService::install(
            std::make_unique<StorageService>(std::make_unique<MemoryKeyStore>(), std::make_unique<MemoryPreferences>()));
        QCoro::waitFor(storage->init());
        engine = std::make_unique<ScriptedEngine>();
        scope = std::make_unique<RootScope>();
        // The factories run later, on the first get(), and read engine and storage at that moment,
        // so both must be set by then.
        scope->registerFactory<VpnProvider>(
            [this] { return std::make_unique<VpnProvider>(nullptr, engine.get(), storage, nullptr, nullptr, fastTimings()); });
        scope->registerFactory<SettingsProvider>(
            [this] { return std::make_unique<SettingsProvider>(*storage, QLocale(QLocale::English)); });
        tray = std::make_unique<RecordingTray>(log);
        window = std::make_unique<RecordingWindow>(log);
        desktopTray = std::make_unique<DesktopTray>(*scope, tray.get(), *window);
    }
    void cleanup()
    {
        // The desktop tray goes first because it refers to the scope, the tray and the window. The
        // engine goes last, after the scope whose holders were given a pointer to it.
        desktopTray.reset();
        scope.reset();
        window.reset();
        tray.reset();
        engine.reset();
    }

    void startLooksUpTheHoldersAndDrawsTheTray()
    {
        // Guards the check after start(): the provider must be built by start(), not earlier by
        // the test.
        QVERIFY(!scope->isBuilt<VpnProvider>());
        desktopTray->start();
        QVERIFY(scope->isBuilt<VpnProvider>());
        QCOMPARE(log, (QStringList{"tray icon", "tray menu"}));
        QCOMPARE(tray->icon, QStringLiteral(":/assets/images/tray_icon.png"));
        QVERIFY(tray->iconIsTemplate);
        // The expected menu comes from trayMenu() itself, so this checks which state, server and
        // language were passed, not the wording.
        QCOMPARE(tray->menu, trayMenu(VpnState::disconnected, QString(), QStringLiteral("en")));
        // The first drawing leaves the signature empty; it is filled by later redraws.
        QCOMPARE(desktopTray->lastSignature(), QString());
    }

    void iconAndMenuFollowTheConnection()
    {
        desktopTray->start();
        QCoro::waitFor(vpn().switchTo(server(QStringLiteral("EU"))));
        QCOMPARE(tray->menu, trayMenu(VpnState::disconnected, QStringLiteral("EU"), QStringLiteral("en")));

        connectUp();
        QCOMPARE(tray->icon, QStringLiteral(":/assets/images/tray_icon_connected.png"));
        QVERIFY(!tray->iconIsTemplate);
        QCOMPARE(tray->menu, trayMenu(VpnState::connected, QStringLiteral("EU"), QStringLiteral("en")));
        // The signature joins what the menu depends on: state, server name and language.
        QCOMPARE(desktopTray->lastSignature(), QStringLiteral("connected|EU|en"));

        QCoro::waitFor(vpn().disconnect());
        QCOMPARE(tray->icon, QStringLiteral(":/assets/images/tray_icon.png"));
        QVERIFY(tray->iconIsTemplate);
        // Entry 3 is the one that switches between connect and disconnect.
        QCOMPARE(tray->menu.at(3).key, QStringLiteral("connect"));
    }

    void theServerAutomaticTookIsNamed()
    {
        desktopTray->start();
        VpnPreview preview;
        // Two servers and none selected, so the choice is left to connect().
        preview.profiles = {server(QStringLiteral("EU")), server(QStringLiteral("US"))};
        vpn().showPreview(preview);
        QVERIFY(QCoro::waitFor(vpn().connect()));
        engine->report(EngineState::connected);
        // The selection stays empty even while connected, so the menu can't take the server's name
        // from selected().
        QCOMPARE(vpn().selected(), std::nullopt);
        QCOMPARE(tray->menu.at(1).label, QStringLiteral("   EU"));
    }

    void onlyStateServerOrLanguageRebuildTheMenu()
    {
        desktopTray->start();
        vpn().setDemoMode(true);
        QCoro::waitFor(vpn().loadSubscription());  // demo servers, the first selected
        const QString first = vpn().selected()->name;
        QCOMPARE(tray->menu.at(1).label, QStringLiteral("   ") + first);

        // Another server while disconnected: one rebuild with the new line.
        int menus = tray->menusSet;
        // Entry 1 differs from the selected first server, so the switch really changes the menu's
        // server line.
        QCoro::waitFor(vpn().switchTo(vpn().profiles().at(1)));
        QCOMPARE(tray->menusSet, menus + 1);
        QCOMPARE(tray->menu.at(1).label, QStringLiteral("   ") + vpn().profiles().at(1).name);

        // Demo traffic notifies every tick and leaves the menu alone.
        QVERIFY(QCoro::waitFor(vpn().connect()));
        // Counted again only now, because connecting has itself redrawn the menu.
        menus = tray->menusSet;
        // Waits for three notifications after the connection is up; the byte count below proves
        // that they came with traffic.
        QSignalSpy notifications(&vpn(), &VpnProvider::changed);
        QTRY_VERIFY(notifications.count() >= 3);
        QVERIFY(vpn().uploadBytes() > 0);
        QCOMPARE(tray->menusSet, menus);

        // A notification of the settings that changes nothing leaves it alone too.
        QCoro::waitFor(settings().set(QStringLiteral("theme"), QStringLiteral("light")));
        // The theme isn't part of the signature, so this change must not cause a rebuild, while
        // the language change below must cause exactly one.
        QCOMPARE(tray->menusSet, menus);
        QCoro::waitFor(settings().setLanguage(QStringLiteral("tr")));
        QCOMPARE(tray->menusSet, menus + 1);
        QCOMPARE(tray->menu.at(0).label, QStringLiteral("\u25CF  Bağlı"));
    }

    // The figures reach the tooltip as they come, without a rebuild of the menu;
    // a connection given up says why.
    void toolTipFollowsTheFiguresAndAGivenUpConnection()
    {
        desktopTray->start();
        QCOMPARE(tray->toolTip, QStringLiteral("MorvaVPN"));
        connectUp();
        const int menus = tray->menusSet;
        // 1536 bytes are 1.5 KB and show as "2 KB", rounded to a whole number; 3 * 1024 * 1024
        // bytes show as "3.0 MB", with one decimal.
        engine->report(EngineStatus{EngineState::connected, 1536, 3 * 1024 * 1024, QStringLiteral("00:00:01"), {}});
        QCOMPARE(tray->toolTip, QStringLiteral("MorvaVPN\n\u2191 2 KB  \u2193 3.0 MB"));
        QCOMPARE(tray->menusSet, menus);

        // Leaving connected takes the figures out of the tooltip at once.
        engine->report(EngineState::connecting);
        QCOMPARE(tray->toolTip, QStringLiteral("MorvaVPN"));
        engine->report(EngineStatus{EngineState::error, 0, 0, QStringLiteral("00:00:00"),
                                    QStringLiteral("reconnect_failed_server")});
        QCOMPARE(vpn().errorCode().value_or(QString()), QStringLiteral("reconnect_failed_server"));
        QCOMPARE(tray->toolTip, QStringLiteral("MorvaVPN\nConnection lost: the server doesn't answer"));
        // The status line reads Disconnected although the engine reported an error; the reason
        // stands in the tooltip alone.
        QCOMPARE(tray->menu.at(0).label, QStringLiteral("\u25CB  Disconnected"));
    }

    void iconClicksPopUpTheMenu()
    {
        desktopTray->start();
        // Either value of the click's flag opens the menu.
        tray->click(false);
        tray->click(true);
        QCOMPARE(tray->popUps, 2);
    }

    void menuItemsAct()
    {
        desktopTray->start();
        QCoro::waitFor(vpn().switchTo(server(QStringLiteral("EU"))));
        log.clear();

        // Status and server are mere labels, and an unknown key is ignored. None of the three may
        // reach the engine.
        tray->choose(QStringLiteral("status"));
        tray->choose(QStringLiteral("server"));
        tray->choose(QStringLiteral("bogus"));
        QCOMPARE(engine->connectRequests.size(), 0);

        tray->choose(QStringLiteral("connect"));
        // choose() returns before the connection request has gone through, hence the retrying
        // check.
        QTRY_COMPARE(engine->connectRequests.size(), 1);
        QCOMPARE(engine->connectRequests.first().name, QStringLiteral("EU"));
        engine->report(EngineState::connected);

        tray->choose(QStringLiteral("disconnect"));
        QTRY_COMPARE(vpn().state(), VpnState::disconnected);
        QCOMPARE(engine->disconnectRequests, 1);

        log.clear();
        // Starts from a hidden window, which must be shown before it is given focus.
        window->visible = false;
        tray->choose(QStringLiteral("show"));
        QCOMPARE(log, (QStringList{"window show", "window focus"}));
    }

    void closingTheWindowHidesIt()
    {
        desktopTray->start();
        connectUp();
        // Drops the redraws from connecting, so that the log holds just what closing causes.
        log.clear();
        window->requestClose();
        QCOMPARE(log, QStringList{"window hide"});
        // The tunnel and the connected icon stay.
        QCOMPARE(vpn().state(), VpnState::connected);
        QCOMPARE(engine->disconnectRequests, 0);
        QCOMPARE(tray->icon, QStringLiteral(":/assets/images/tray_icon_connected.png"));

        log.clear();
        // With preventClose off, the same request must not hide the window any more.
        window->preventClose = false;
        window->requestClose();
        QCOMPARE(log, QStringList());
    }

    void quitDisconnectsBeforeTheWindowGoes()
    {
        desktopTray->start();
        connectUp();
        // The delay makes the order visible: a quit that didn't wait for the engine would log
        // "window destroy" before "tunnel down".
        engine->disconnectDelay = 30ms;
        // The engine's stop shows up in the shared log when it completes.
        connect(engine.get(), &VpnEngineApi::statusStream, this, [this](const EngineStatus &record) {
            if (record.state == EngineState::disconnected)
                log << QStringLiteral("tunnel down");
        });
        log.clear();

        tray->choose(QStringLiteral("quit"));
        // Destroying the window is the last step, so once it is logged the whole sequence can be
        // compared.
        QTRY_VERIFY(log.contains(QStringLiteral("window destroy")));
        QCOMPARE(log, (QStringList{"tray icon", "tray menu",  // disconnecting
                                   "tray icon", "tray menu",  // disconnected
                                   "tunnel down", "tray destroy", "window prevent-close off", "window destroy"}));
        QCOMPARE(engine->disconnectRequests, 1);
    }

    void quitWhenDisconnectedSkipsTheEngine()
    {
        desktopTray->start();
        log.clear();
        // Awaiting _quit() directly means that the log is complete on return and needs no retrying
        // check.
        QCoro::waitFor(desktopTray->_quit());
        // Close prevention is lifted before the window is destroyed, and the tray is gone before
        // both.
        QCOMPARE(log, (QStringList{"tray destroy", "window prevent-close off", "window destroy"}));
        QCOMPARE(engine->disconnectRequests, 0);
    }

    void withoutAnyTrayClosingQuits()
    {
        // Set before start(), so the desktop tray starts with a tray object that can't be used.
        tray->available = false;
        desktopTray->start();
        connectUp();
        log.clear();
        window->requestClose();
        QTRY_VERIFY(log.contains(QStringLiteral("window destroy")));
        // Quitting by closing the window still takes the tunnel down, once, just as the menu's
        // quit does.
        QCOMPARE(engine->disconnectRequests, 1);
        QVERIFY(!log.contains(QStringLiteral("window hide")));
    }

    void withoutATrayServiceClosingQuits()
    {
        // A null tray is allowed. This replaces the instance from init(), which was never started,
        // so the log stays empty until the close request.
        desktopTray = std::make_unique<DesktopTray>(*scope, nullptr, *window);
        desktopTray->start();
        window->requestClose();
        QTRY_COMPARE(log, (QStringList{"window prevent-close off", "window destroy"}));
    }

    void stopUnregistersEverywhere()
    {
        desktopTray->start();
        // Destroying the object must end every registration made by start(). The scope, tray and
        // window live on, so each can still be poked below.
        desktopTray.reset();
        log.clear();
        // One poke for each source: provider, settings, tray click, tray menu and window. Any
        // registration left over would add to the log or the pop-up count.
        QCoro::waitFor(vpn().switchTo(server(QStringLiteral("EU"))));
        QCoro::waitFor(settings().setLanguage(QStringLiteral("ru")));
        tray->click(false);
        tray->choose(QStringLiteral("quit"));
        window->requestClose();
        QCOMPARE(log, QStringList());
        // The log alone isn't enough: pop-ups are counted separately.
        QCOMPARE(tray->popUps, 0);
    }
};

} // namespace morva

// A core application is enough here, since the tray and the window are recording fakes.
QTEST_GUILESS_MAIN(morva::DesktopTrayTest)
#include "tst_desktop_tray.moc"
