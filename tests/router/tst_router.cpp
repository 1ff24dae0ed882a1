// The root's navigation: the redirect rule for every path, the splash
// minimum against a slow or quick sign-in check, and the shell's entries.

#include "manual_scheduler.h"
#include "providers/auth_provider.h"
#include "ui/gallery/scripted_root.h"
#include "ui/app/bottom_navigation_bar.h"
#include "ui/app/main_shell.h"
#include "ui/app/morva_vpn_app.h"
#include "ui/app/redirect_rule.h"
#include "ui/app/router.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace morva {

// Checks navigation in two layers. The table tests call redirectFor() and shellIndexFor()
// directly, with no window; the others build a MorvaVPNApp over a ScriptedRoot and a
// ManualScheduler, then watch the path as time, the sign-in check and the account change. Time
// moves only through advanceTo(), while the check's end comes through the event loop, so results
// that depend on it are awaited with QTRY macros and results of the clock or of go() are compared
// at once.
class RouterTest : public QObject {
    Q_OBJECT

    struct Root {
        // Members are destroyed in reverse order, so the app goes first, while the scope and the
        // clock it was built with still exist.
        ScriptedRoot fixture;
        std::shared_ptr<ManualScheduler> clock = std::make_shared<ManualScheduler>();
        std::unique_ptr<MorvaVPNApp> app;

        explicit Root(bool slowCheck)
        {
            // Must be set before the window shows, since the first frame starts the check. A held
            // check stays open until the test calls keys->release().
            fixture.keys->held = slowCheck;
            RootOptions options;
            options.scheduler = clock;
            app = std::make_unique<MorvaVPNApp>(fixture.scope, std::move(options));
            app->resize(460, 860);
            app->show();
            // The first frame starts the settings load and the sign-in check.
            QVERIFY(QTest::qWaitForWindowExposed(app.get()));
            QCoreApplication::processEvents();
        }
        QString path() const { return app->router().currentPath(); }
    };

private slots:
    void redirect_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("initialized");
        QTest::addColumn<bool>("authenticated");
        QTest::addColumn<bool>("splashDone");
        QTest::addColumn<QString>("expected");

        const QStringList all{"/", "/splash", "/login", "/register", "/home", "/servers", "/account", "/settings"};
        // Each of the 8 paths gets 3 waiting rows here and 2 settled rows in the next loop, 40 in
        // all.
        for (const QString &path : all) {
            const QByteArray p = path.toUtf8();
            // Until both the check and the minimum are over, only the splash shows.
            QTest::addRow("%s waiting for check", p.data()) << path << false << false << true << "/splash";
            // Signed in and checked, yet still on the splash: the minimum alone is enough to hold
            // it.
            QTest::addRow("%s waiting for splash", p.data()) << path << true << true << false << "/splash";
            QTest::addRow("%s waiting for both", p.data()) << path << false << true << false << "/splash";
        }
        for (const QString &path : all) {
            const bool auth = path == "/login" || path == "/register";
            const bool splash = path == "/" || path == "/splash";
            // Signed in, "/login" and "/" both give "/home" while "/servers" stays. Signed out,
            // "/register" stays while "/" and "/servers" give "/login".
            QTest::addRow("%s signed in", path.toUtf8().data())
                << path << true << true << true << (auth || splash ? QStringLiteral("/home") : path);
            QTest::addRow("%s signed out", path.toUtf8().data())
                << path << true << false << true << (auth ? path : QStringLiteral("/login"));
        }
    }

    void redirect()
    {
        QFETCH(QString, path);
        QFETCH(bool, initialized);
        QFETCH(bool, authenticated);
        QFETCH(bool, splashDone);
        QFETCH(QString, expected);
        // The three flags are positional and all bool, so swapping two of them would still
        // compile; the order must follow RouteGate's.
        QCOMPARE(redirectFor(path, RouteGate{initialized, authenticated, splashDone}), expected);
    }

    void shellIndex_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("index");
        QTest::newRow("home") << "/home" << 0;
        QTest::newRow("servers") << "/servers" << 1;
        QTest::newRow("account") << "/account" << 2;
        QTest::newRow("settings") << "/settings" << 3;
        // A path below a section keeps that section's entry current, while a path outside all four
        // falls back to 0.
        QTest::newRow("below servers") << "/servers/detail" << 1;
        QTest::newRow("none") << "/login" << 0;
    }

    void shellIndex()
    {
        QFETCH(QString, path);
        QFETCH(int, index);
        QCOMPARE(shellIndexFor(path), index);
    }

    // The settings load and the sign-in check start once the window has shown
    // its first frame: after the display exposed it, not merely after show().
    void theCheckWaitsForTheFirstExposure()
    {
        // Built by hand because Root's constructor already waits for the exposure, and the state
        // before it is what matters here.
        ScriptedRoot fixture;
        RootOptions options;
        options.scheduler = std::make_shared<ManualScheduler>();
        MorvaVPNApp app(fixture.scope, std::move(options));
        QSignalSpy shown(&app, &MorvaVPNApp::firstFrameShown);
        app.resize(460, 860);
        app.show();
        // Delivers events already posted inside Qt without fetching new ones from the window
        // system, so the exposure isn't handled yet.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(shown.count(), 0);
        QVERIFY(!fixture.scope.get<AuthProvider>().initialized());

        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QTRY_COMPARE(shown.count(), 1);
        QTRY_VERIFY(fixture.scope.get<AuthProvider>().initialized());
    }

    // A window that the display does not expose in time (started minimised)
    // still checks the sign-in, once.
    void anUnexposedWindowChecksAfterTheLimit()
    {
        ScriptedRoot fixture;
        auto clock = std::make_shared<ManualScheduler>();
        RootOptions options;
        options.scheduler = clock;
        MorvaVPNApp app(fixture.scope, std::move(options));
        QSignalSpy shown(&app, &MorvaVPNApp::firstFrameShown);
        app.resize(460, 860);
        app.show();
        // The limit is 250 ms on the manual clock, checked from both sides. The test pumps no
        // events between show() and here, so the timer and not an exposure has to trigger the
        // signal.
        clock->advanceTo(249ms);
        QCOMPARE(shown.count(), 0);
        clock->advanceTo(250ms);
        QCOMPARE(shown.count(), 1);
        QTRY_VERIFY(fixture.scope.get<AuthProvider>().initialized());

        // The real exposure arrives after the limit has already fired and must not announce the
        // first frame again.
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QCoreApplication::processEvents();
        QCOMPARE(shown.count(), 1);
    }

    void aQuickCheckStillWaitsForTheSplashMinimum()
    {
        Root root(true);
        QCOMPARE(root.path(), QStringLiteral("/splash"));

        root.clock->advanceTo(300ms);
        // The check ends at 300 ms, well inside the 1500 ms minimum, so the path has to stay on
        // the splash.
        root.fixture.keys->release();
        QTRY_VERIFY(root.fixture.scope.get<AuthProvider>().initialized());
        QCOMPARE(root.path(), QStringLiteral("/splash"));

        root.clock->advanceTo(1499ms);
        QCOMPARE(root.path(), QStringLiteral("/splash"));
        root.clock->advanceTo(1500ms);
        QVERIFY(root.app->splashDone());
        // Both conditions have been met by now, the check at 300 ms and the minimum at 1500 ms,
        // yet the counter is expected to stand at 1.
        QCOMPARE(root.app->routerRefresh(), 1);
        QCOMPARE(root.path(), QStringLiteral("/login"));
    }

    void aSlowCheckKeepsTheSplashUntilItEnds()
    {
        Root root(true);
        root.clock->advanceTo(1500ms);
        QVERIFY(root.app->splashDone());
        QCOMPARE(root.path(), QStringLiteral("/splash"));

        // Twice the minimum has passed: there is no time limit after which an unfinished check
        // lets the splash go.
        root.clock->advanceTo(3000ms);
        QCOMPARE(root.path(), QStringLiteral("/splash"));
        root.fixture.keys->release();
        QTRY_COMPARE(root.path(), QStringLiteral("/login"));
    }

    void signedOutRequestsLandOnLoginAndRegisterIsReachable()
    {
        Root root(false);
        root.clock->advanceTo(1500ms);
        QTRY_COMPARE(root.path(), QStringLiteral("/login"));
        // The redirect applies inside go(), so the path can be compared right after the call. An
        // unknown path such as "/nowhere" is treated like a protected one.
        root.app->router().go(QStringLiteral("/servers"));
        QCOMPARE(root.path(), QStringLiteral("/login"));
        root.app->router().go(QStringLiteral("/register"));
        QCOMPARE(root.path(), QStringLiteral("/register"));
        root.app->router().go(QStringLiteral("/nowhere"));
        QCOMPARE(root.path(), QStringLiteral("/login"));
    }

    void signingInMovesToHomeInsideTheShell()
    {
        Root root(false);
        root.clock->advanceTo(1500ms);
        QTRY_COMPARE(root.path(), QStringLiteral("/login"));

        // This is the provider in the app's own scope. The test never calls go() after the login,
        // so the move from "/login" to "/home" must come from the app reacting to the provider.
        auto &auth = root.fixture.scope.get<AuthProvider>();
        const DemoAccount demo = ScriptedRoot::demoAccount();
        // Runs the event loop until the login coroutine has finished, then hands back its result.
        QCOMPARE(QCoro::waitFor(auth.login(demo.email, demo.password)),
                 LoginResult::success);
        QTRY_COMPARE(root.path(), QStringLiteral("/home"));
        QVERIFY(root.app->shell() != nullptr);
        QCOMPARE(root.app->shell()->navigationBar()->currentIndex(), 0);

        // The bar's entries navigate, the tapped one becomes current.
        QWidget *accountEntry = root.app->shell()->navigationBar()->entry(2);
        // mouseClick() aims at the widget's centre, so the entry must be visible and laid out
        // before the click can land on it.
        QTRY_VERIFY(accountEntry->isVisible() && accountEntry->width() > 0);
        QCOMPARE(accountEntry->accessibleName(), QStringLiteral("Account"));
        QTest::mouseClick(accountEntry, Qt::LeftButton);
        QCOMPARE(root.path(), QStringLiteral("/account"));
        QCOMPARE(root.app->shell()->navigationBar()->currentIndex(), 2);
        QVERIFY(root.app->currentScreen()->isVisible());

        // A signed-in user asking for "/login" is sent to "/home". The bar must follow the
        // redirected path, going from entry 2 back to 0 without a click.
        root.app->router().go(QStringLiteral("/login"));
        QCOMPARE(root.path(), QStringLiteral("/home"));
        QCOMPARE(root.app->shell()->navigationBar()->currentIndex(), 0);

        QCoro::waitFor(auth.logout());
        QTRY_COMPARE(root.path(), QStringLiteral("/login"));
        // Awaited separately, so the shell may disappear a little later than the path changes.
        QTRY_VERIFY(root.app->shell() == nullptr);
    }
};

} // namespace morva

// These tests show widgets and click on them, which needs a full QApplication rather than the
// guiless main.
QTEST_MAIN(morva::RouterTest)
#include "tst_router.moc"
