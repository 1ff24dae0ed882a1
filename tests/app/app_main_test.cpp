// Start-up: the window, the service graph behind the root scope, and what a
// storage failure leaves behind.

#include "app_main.h"
#include "platform/qt/json_preferences_store.h"
#include "platform/qt/memory_stores.h"
#include "core/platform/platform_services.h"
#include "platform/qt/qt_window_manager.h"
#include "providers/auth_provider.h"
#include "providers/settings_provider.h"
#include "providers/vpn_provider.h"
#include "services/engine/vpn_engine.h"
#include "tray/desktop_tray.h"
#include "tray_fakes.h"
#include "ui/controls/notice_bar.h"
#include "ui/l10n/app_localizations.h"
#include "ui/l10n/localization_support.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorotask.h>

#include <map>

namespace morva {

namespace {

// Logs its building and disposal in one list shared by its subclasses. The list is static and
// outlives the objects, so a test clears it first and can still read it when they are gone.
struct Counted : QObject {
    static inline QStringList events;
    QString name;
    explicit Counted(QString n) : name(std::move(n)) { events << QStringLiteral("build ") + name; }
    void dispose() { events << QStringLiteral("dispose ") + name; }
};
// Two separate types, because the scope registers and looks up its objects by type.
struct First : Counted { First() : Counted(QStringLiteral("first")) {} };
struct Second : Counted { Second() : Counted(QStringLiteral("second")) {} };

} // namespace

class AppMainTest : public QObject {
    Q_OBJECT

    QTemporaryDir scratch;
    std::unique_ptr<QWidget> window;
    PlatformServices platform;
    QStringList trayLog;

    void makePlatform(const QString &preferencesPath)
    {
        window = std::make_unique<QWidget>();
        platform = PlatformServices{};
        platform.deviceInfo = std::make_unique<FixedDeviceInfo>();
        platform.secureKeyStore = std::make_unique<MemoryKeyStore>();
        platform.preferences = std::make_unique<JsonPreferencesStore>(preferencesPath);
        platform.windowManager = std::make_unique<QtWindowManager>(window.get());
        platform.tray = std::make_unique<RecordingTray>(trayLog);
    }

private slots:
    // Runs before each test. The scratch folder lasts as long as the test object, so the tests
    // share one preferences path.
    void init() { makePlatform(scratch.filePath(QStringLiteral("preferences.json"))); }
    void cleanup()
    {
        // The services go before the window, because the window manager still points to it.
        platform = PlatformServices{};
        window.reset();
    }

    void theWindowIsFixedAndTitled()
    {
        // Maximized beforehand, so that the check of the window state below has something to
        // prove.
        window->showMaximized();
        AppMain app(platform);
        QCoro::waitFor(app.run());

        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("MorvaVPN"));
        QCOMPARE(window->size(), QSize(460, 860));
        QCOMPARE(window->minimumSize(), QSize(460, 860));
        QCOMPARE(window->maximumSize(), QSize(460, 860));
        QVERIFY(!(window->windowState() & Qt::WindowMaximized));
        QVERIFY(app.root() != nullptr);
        QCOMPARE(app.root()->parentWidget(), window.get());
    }

    void closingTheWindowOnlyHidesIt()
    {
        AppMain app(platform);
        QCoro::waitFor(app.run());
        QSignalSpy requests(platform.windowManager.get(), &WindowManager::closeRequested);

        // QWidget::close() returns false when the close event was ignored. The request is still
        // announced once, and the window is hidden.
        QVERIFY(!window->close());
        QCOMPARE(requests.count(), 1);
        QVERIFY(!window->isVisible());
        QVERIFY(app.root() != nullptr);  // nothing was torn down
    }

    void theTrayStartsAfterTheFirstFrame()
    {
        AppMain app(platform);
        QCoro::waitFor(app.run());
        // Nothing of the tray is made before the window has shown its first frame.
        QVERIFY(app.desktopTray() == nullptr);
        // The retry runs the event loop, which the tray needs in order to appear after run() has
        // returned.
        QTRY_VERIFY(app.desktopTray() != nullptr);
        // The tray looks the connection holder up and draws itself.
        QVERIFY(app.rootScope().isBuilt<VpnProvider>());
        // The cast is sound because makePlatform() put a RecordingTray there.
        auto &tray = static_cast<RecordingTray &>(*platform.tray);
        QCOMPARE(tray.icon, QStringLiteral(":/assets/images/tray_icon.png"));
        QCOMPARE(tray.menu.first().key, QStringLiteral("status"));
    }

    void holdersAreSharedAndDisposedWithTheRoot()
    {
        AppMain app(platform);
        QCoro::waitFor(app.run());
        RootScope &scope = app.rootScope();

        // The root looks up the sign-in and the settings holders as it starts.
        QVERIFY(scope.isBuilt<AuthProvider>());
        // isBuilt() has to be asked before get(), which would build a missing holder and hide the
        // answer.
        QVERIFY(scope.isBuilt<SettingsProvider>());
        QCOMPARE(&scope.get<AuthProvider>(), &scope.get<AuthProvider>());
        QCOMPARE(&scope.get<SettingsProvider>(), &scope.get<SettingsProvider>());
        VpnProvider &vpn = scope.get<VpnProvider>();
        QCOMPARE(&scope.get<VpnProvider>(), &vpn);

        // Turns null when the provider is deleted, which shows that tearDown() destroyed it.
        QPointer<VpnProvider> watched(&vpn);
        VpnEngineApi *engine = vpn.engine();
        QSignalSpy records(engine, &VpnEngineApi::statusStream);
        scope.tearDown();
        QVERIFY(watched.isNull());
        // The engine was disposed with the provider: its feed is closed.
        QCoro::waitFor(engine->disconnect());
        QCOMPARE(records.count(), 0);
    }

    void rootScopeDisposesTheNewestFirst()
    {
        Counted::events.clear();
        {
            RootScope scope;
            scope.registerFactory<First>([] { return std::make_unique<First>(); });
            scope.registerFactory<Second>([] { return std::make_unique<Second>(); });
            // Asked for in the order second, first, second. The last call finds the object already
            // built, so there are two builds, and leaving the block disposes of first and then
            // second.
            scope.get<Second>();
            scope.get<First>();
            scope.get<Second>();
        }
        QCOMPARE(Counted::events, (QStringList{"build second", "build first", "dispose first", "dispose second"}));
    }

    // A folder where the preferences file should be cannot be read as one.
    void unreadablePreferencesStartWithDefaultsAndSaySo()
    {
        const QString blocked = scratch.filePath(QStringLiteral("blocked.json"));
        QVERIFY(QDir().mkpath(blocked));
        // Replaces the platform that init() made with one whose preferences path is the folder.
        makePlatform(blocked);
        AppMain app(platform);
        // Has to be announced before run(). It also makes the warning compulsory: the test fails
        // if no matching message comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("starting with default settings$")));
        QCoro::waitFor(app.run());

        QVERIFY(app.root() != nullptr);
        const QString text = lookupAppLocalizations(QLocale(QLocale::English)).settingsNotSaved();
        // Counts only notices with exactly this text, so other notices do not disturb the result
        // and a repeated one would show as 2.
        const auto notices = [this, &text] {
            int count = 0;
            for (const NoticeBar *notice : window->findChildren<NoticeBar *>())
                count += notice->text() == text ? 1 : 0;
            return count;
        };
        QTRY_COMPARE(notices(), 1);
        QCOMPARE(app.rootScope().get<SettingsProvider>().theme(), QStringLiteral("dark"));
        // The folder must still be there, not replaced by a newly written file.
        QVERIFY(QFileInfo(blocked).isDir());
    }
};

} // namespace morva

QTEST_MAIN(morva::AppMainTest)
#include "app_main_test.moc"
