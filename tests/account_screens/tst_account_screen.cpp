// The account screen in the running interface: signing out through its
// dialog, the web pages behind its buttons and the notice when they cannot be
// opened, reloading with the Refresh keys or a pull past the top, the avatar
// picture, and its controls for the keyboard and assistive technology.

#include "fake_service.h"
#include "held_http_server.h"
#include "interface_fixture.h"
#include "manual_scheduler.h"
#include "models/json.h"
#include "providers/auth_provider.h"
#include "providers/vpn_provider.h"
#include "ui/animation/motion.h"
#include "ui/app/morva_vpn_app.h"
#include "ui/app/router.h"
#include "ui/controls/dismiss_area.h"
#include "ui/controls/filled_button.h"
#include "ui/controls/modal_overlay.h"
#include "ui/controls/notice_bar.h"
#include "ui/gallery/scripted_root.h"
#include "ui/images/image_loader.h"
#include "ui/screens/account/account_button.h"
#include "ui/screens/account/account_parts.h"
#include "ui/screens/account/account_screen.h"
#include "ui/screens/account/logout_card.h"
#include "ui/screens/account/refresh_indicator.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/control_metrics.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>
#include <qcoro/qcorotask.h>

using namespace std::chrono_literals;

namespace morva {

using testing::HeldHttpServer;

namespace {

// The .test domain is reserved and does not resolve, so the picture can only come from what the
// avatar test gives to ImageLoader::remember().
const QString kAvatarUrl = QStringLiteral("https://cdn.example.test/avatar.png");

// The interface signed out, with the ways into the account screen.
struct AccountInterface : testing::Interface {
    using testing::Interface::Interface;

    // A cached account with a token, restored as at start; the service is not reachable.
    void signInCached(const Json &user)
    {
        // Both entries must be stored before checkAuth() runs, because that call restores the
        // account from them. The user is kept as JSON text.
        root.keys->entries[QStringLiteral("access_token")] = QStringLiteral("token");
        root.keys->entries[QStringLiteral("user_data")] = QString::fromStdString(user.dump());
        QCoro::waitFor(auth.checkAuth());
        QVERIFY(auth.isAuthenticated());
    }

    // Gives null when the route did not lead to an account screen, so callers check the result.
    // The screen is read straight after go(), without a turn of the event loop.
    AccountScreen *openAccount()
    {
        app->router().go(QStringLiteral("/account"));
        return qobject_cast<AccountScreen *>(app->currentScreen());
    }
};

// The screen alone in a window of its own, with its clock in the test's hands.
struct LoneScreen {
    // Motion takes a raw pointer to the clock, so the order of these members matters. The clock is
    // made first, and on destruction the screen goes first, then the motion, then the clock.
    std::shared_ptr<ManualScheduler> clock = std::make_shared<ManualScheduler>();
    Motion motion{nullptr, clock.get()};
    std::unique_ptr<AccountScreen> screen;

    // Built from the scope and router of a live interface. Tests declare it after their
    // AccountInterface, so it is destroyed before the interface.
    explicit LoneScreen(AccountInterface &ui)
    {
        ScreenContext context{ui.root.scope, ui.app->router()};
        screen = std::make_unique<AccountScreen>(context, nullptr);
        // Set before the screen is shown, so the tests can run the notice and pull timing by
        // advancing the manual clock instead of waiting.
        setMotion(screen.get(), &motion);
        screen->resize(460, 760);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    }
};

// Without an address the key is still written, with a JSON null as its value.
Json accountJson(const std::optional<QString> &avatarUrl)
{
    Json user = Json::object();
    user["id"] = "u-77";
    user["email"] = "zeynep@example.test";
    user["full_name"] = "Zeynep Kaya";
    user["avatar_url"] = avatarUrl ? Json(avatarUrl->toStdString()) : Json(nullptr);
    return user;
}

QImage snapshot(QWidget *widget)
{
    // RGB32 has no alpha channel, so each pixel reads back as opaque and compares equal to an
    // opaque QColor.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The angle is in eighths of a degree: 120 is one notch of 15 degrees, positive for scrolling up.
// sendEvent() delivers at once, so the effect can be checked on the next line.
void wheel(QWidget *target, int angle)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// Smooth scaling may move a channel by a step or two.
bool near(const QColor &a, const QColor &b)
{
    // Takes the largest difference of the three channels and ignores alpha. Against pure red,
    // (253, 1, 0) differs by 2 and passes, while (252, 0, 0) differs by 3 and does not.
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())})
           <= 2;
}

QString accessibleName(QWidget *widget)
{
    // Asks the interface that assistive technology reads, not the painted text. Qt owns the
    // returned object, so it must not be deleted here.
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

} // namespace

// Qt Test finds the tests as private slots. A slot with a matching _data slot runs once for each
// row of that table, and cleanup() follows each run.
class AccountScreenTest : public QObject {
    Q_OBJECT

private slots:
    // A dialog closed by its window's end answers on the next turn of the
    // event loop; give it that turn, so no waiting sign-out outlives its test.
    void cleanup() { QCoreApplication::processEvents(); }
    void logOutAsksFirst_data();
    void logOutAsksFirst();
    void webPagesOpenInTheBrowser_data();
    void webPagesOpenInTheBrowser();
    void aLinkThatCannotOpenShowsANotice_data();
    void aLinkThatCannotOpenShowsANotice();
    void refreshKeysReloadOnceWithTheSpinner_data();
    void refreshKeysReloadOnceWithTheSpinner();
    void pullingPastTheTopReloads();
    void aShortPullLetsGoWhenTheWheelRests();
    void avatarCoversTheSquareOrStaysEmpty();
    void buttonsAreNamedAndReachableByKeyboard();
};

// Three ways of dismissing the dialog must leave the account alone; only the last row signs out.
void AccountScreenTest::logOutAsksFirst_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("signsOut");
    QTest::newRow("Cancel") << "cancel" << false;
    QTest::newRow("a click outside") << "outside" << false;
    QTest::newRow("Escape") << "escape" << false;
    QTest::newRow("Log Out") << "confirm" << true;
}

void AccountScreenTest::logOutAsksFirst()
{
    QFETCH(QString, action);
    QFETCH(bool, signsOut);
    AccountInterface ui;
    ui.signInDemo();
    QVERIFY(ui.vpn.demoMode());
    AccountScreen *screen = ui.openAccount();
    QVERIFY(screen);

    // Whether the connection had left demo mode when the account went.
    std::optional<bool> demoAtSignOut;
    // Reads the mode inside the signal, since the order is what counts: by the end of the test
    // both changes are done and the order can no longer be seen. Only the first signal without an
    // account is recorded. If none comes, the optional stays empty and the comparison with false
    // below fails.
    connect(&ui.auth, &AuthProvider::changed, screen, [&] {
        if (!ui.auth.isAuthenticated() && !demoAtSignOut)
            demoAtSignOut = ui.vpn.demoMode();
    });

    QTest::mouseClick(screen->logOutButton(), Qt::LeftButton);
    // A QPointer turns null when its object is deleted, which lets the test check later that the
    // overlay and its card are really gone and not just hidden.
    QPointer<ModalOverlay> overlay = ui.app->findChild<ModalOverlay *>();
    QVERIFY(overlay);
    QVERIFY(overlay->isVisible());
    // Dimmed at once: the question has no transition.
    QCOMPARE(overlay->barrier()->dim(), 0.54);
    QPointer<LogoutCard> dialog = qobject_cast<LogoutCard *>(overlay->content());
    QVERIFY(dialog);
    QCOMPARE(QAccessible::queryAccessibleInterface(dialog)->role(), QAccessible::Dialog);
    QCOMPARE(accessibleName(dialog->confirmButton()), QStringLiteral("Log Out"));
    QCOMPARE(accessibleName(dialog->cancelButton()), QStringLiteral("Cancel"));
    QCOMPARE(static_cast<FilledButton *>(dialog->confirmButton())->background(), accent::red);
    QCOMPARE(static_cast<FilledButton *>(dialog->confirmButton())->foreground(), QColor(Qt::white));

    // A click without a position lands in the middle of the widget, so the outside click names a
    // point near the barrier's corner.
    if (action == u"cancel")
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    else if (action == u"outside")
        QTest::mouseClick(overlay->barrier(), Qt::LeftButton, {}, QPoint(10, 10));
    else if (action == u"escape")
        QTest::keyClick(dialog->cancelButton(), Qt::Key_Escape);
    else
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // The overlay may need turns of the event loop to go, hence the retry. The card gets no wait
    // of its own: it must be gone along with the overlay.
    QTRY_VERIFY(overlay.isNull());
    QVERIFY(dialog.isNull());

    if (signsOut) {
        QTRY_COMPARE(ui.path(), QStringLiteral("/login"));
        QCOMPARE(demoAtSignOut, std::optional<bool>(false));
        QVERIFY(!ui.vpn.demoMode());
        QVERIFY(!ui.auth.user());
        return;
    }
    // The dialog's answer reaches the screen on the loop's next turn.
    QCoreApplication::processEvents();
    // Checked only after that turn. Earlier, a sign-out started by mistake might not have run yet
    // and the test would pass for the wrong reason.
    QVERIFY(ui.auth.isAuthenticated());
    QVERIFY(ui.vpn.demoMode());
    QCOMPARE(ui.path(), QStringLiteral("/account"));
    // The same object, so the screen was neither left nor rebuilt.
    QCOMPARE(ui.app->currentScreen(), screen);
}

void AccountScreenTest::webPagesOpenInTheBrowser_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("demo");
    // An empty path marks the rows where the bare service address is expected; the test body
    // branches on it.
    QTest::addColumn<QString>("expectedPath");  // on the stand-in service
    QTest::newRow("Upgrade Plan") << "upgrade" << false << "/web/subscription";
    QTest::newRow("Change Password") << "password" << false << "/web/account";
    // The demo account has no web session: the service itself opens.
    QTest::newRow("Upgrade Plan, demo") << "upgrade" << true << "";
    QTest::newRow("Change Password, demo") << "password" << true << "";
}

void AccountScreenTest::webPagesOpenInTheBrowser()
{
    QFETCH(QString, button);
    QFETCH(bool, demo);
    QFETCH(QString, expectedPath);
    // Declared before the interface, which needs its address, and so destroyed after it.
    fake::FakeService service;
    QVERIFY(service.listen());
    AccountInterface ui(service.baseUrl());
    if (demo) {
        ui.signInDemo();
    } else {
        QCOMPARE(QCoro::waitFor(ui.auth.login(QString::fromLatin1(fake::FakeService::kUserEmail),
                                              QString::fromLatin1(fake::FakeService::kPassword))),
                 LoginResult::success);
    }
    AccountScreen *screen = ui.openAccount();
    QVERIFY(screen);

    // The cast gives both arms of the conditional one pointer type.
    QAbstractButton *pressed = button == u"upgrade" ? static_cast<QAbstractButton *>(screen->upgradeButton())
                                                    : screen->changePasswordButton();
    QTest::mouseClick(pressed, Qt::LeftButton);
    // The address reaches the opener some time after the click, so this waits for it. The size is
    // compared with 1, so a second opening seen here would not match.
    QTRY_COMPARE(ui.root.urlOpener.opened.size(), 1);
    const QUrl opened = ui.root.urlOpener.opened.first();
    if (expectedPath.isEmpty()) {
        QCOMPARE(opened, QUrl(service.baseUrl()));
        // The demo account must not even ask for a web session.
        QVERIFY(service.requestsTo(QStringLiteral("/api/mobile/v1/auth/web-session")).isEmpty());
    } else {
        // With path and query removed, only scheme, host and port are left to compare. The path is
        // checked next, and for the query only its start, as the session value is not fixed here.
        QCOMPARE(opened.adjusted(QUrl::RemovePath | QUrl::RemoveQuery), QUrl(service.baseUrl()));
        QCOMPARE(opened.path(), expectedPath);
        QVERIFY(opened.query().startsWith(u"session="));
    }
    QVERIFY(!screen->findChild<NoticeBar *>());
}

void AccountScreenTest::aLinkThatCannotOpenShowsANotice_data()
{
    QTest::addColumn<QString>("baseUrl");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<int>("offered");  // addresses handed to the browser
    // The opener records an address even when it refuses it, so one is counted here. In the next
    // row the space in the host makes the URL invalid and nothing is handed over; refuse stays
    // false there, so the notice can only come from the address.
    QTest::newRow("the browser refuses") << "http://127.0.0.1:9" << true << 1;
    QTest::newRow("the address does not parse") << "http://exa mple.test" << false << 0;
}

void AccountScreenTest::aLinkThatCannotOpenShowsANotice()
{
    QFETCH(QString, baseUrl);
    QFETCH(bool, refuse);
    QFETCH(int, offered);
    AccountInterface ui(baseUrl);
    ui.signInDemo();
    ui.root.urlOpener.refuse = refuse;
    // The screen stands alone here because the notice's display time is stepped through on its
    // clock.
    LoneScreen lone(ui);

    QTest::mouseClick(lone.screen->upgradeButton(), Qt::LeftButton);
    NoticeBar *notice = nullptr;
    // The assignment sits inside the condition so that each retry searches again and the pointer
    // is set once the notice appears.
    QTRY_VERIFY((notice = lone.screen->findChild<NoticeBar *>()) != nullptr);
    QCOMPARE(ui.root.urlOpener.opened.size(), offered);
    QCOMPARE(notice->text(), QStringLiteral("Couldn't open the link."));
    QVERIFY(notice->isVisible());
    // The notice-bar colours of the (dark) theme, not the error red.
    QCOMPARE(snapshot(notice).pixelColor(4, notice->height() / 2), QColor(0x17, 0x1C, 0x27));
    // QRect::bottom() is the last row inside the rectangle, and the last row of a screen 760 high
    // is 759. The notice must end at 759 less the margin.
    QCOMPARE(notice->geometry().bottom(), lone.screen->height() - 1 - controlMetrics().noticeBar.marginBottom);

    QPointer<NoticeBar> guard(notice);
    // advanceTo() takes a point in time, not a step. The clock has not moved yet, so the notice's
    // time counts from zero and one millisecond before the end it must still be there.
    lone.clock->advanceTo(NoticeBar::kDisplayTime - 1ms);
    // Carries out deletions already posted. Otherwise a notice dropped too early could still look
    // alive in the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard);
    lone.clock->advanceTo(NoticeBar::kDisplayTime);
    QTRY_VERIFY(guard.isNull());
}

void AccountScreenTest::refreshKeysReloadOnceWithTheSpinner_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("F5") << QKeySequence(Qt::Key_F5);
    QTest::newRow("Ctrl+R") << QKeySequence(Qt::CTRL | Qt::Key_R);
}

void AccountScreenTest::refreshKeysReloadOnceWithTheSpinner()
{
    QFETCH(QKeySequence, keys);
    // Holds each request until answerAll(), which keeps the reload open long enough to look at the
    // spinner.
    HeldHttpServer subscription;
    AccountInterface ui;
    ui.signInDemo();
    // The demo account stays signed in, but with demo mode off the reload goes to the subscription
    // address set below.
    ui.vpn.setDemoMode(false);
    ui.root.preferences->values[QStringLiteral("settings_subscription_url_override")] =
        subscription.url(QStringLiteral("/sub/abc"));
    AccountScreen *screen = ui.openAccount();
    QVERIFY(screen);
    // Qt matches shortcuts against the active window, so the keys would go unanswered before this
    // wait succeeds.
    ui.app->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(ui.app.get()));
    QCOMPARE(screen->values().plan, QStringLiteral("Free Plan"));

    // Signing in showed the home screen, which may have asked for the list too.
    const int before = subscription.requests();
    QTest::keySequence(ui.app.get(), keys);
    QTRY_COMPARE(subscription.requests(), before + 1);
    QVERIFY(screen->isRefreshing());
    QVERIFY(screen->refreshIndicator()->isVisible());
    QVERIFY(screen->refreshIndicator()->isSpinning());

    // Pressed again while the reload runs: nothing new starts.
    QTest::keySequence(ui.app.get(), keys);
    // Only the spinner is checked here. A wrongly started second request might not have arrived
    // yet, so the count is compared after the reply, at the end.
    QVERIFY(screen->refreshIndicator()->isSpinning());

    fake::FakeService::Subscription document = fake::FakeService::defaultSubscription();
    // Releases whatever is held, including a request the home screen may have made, so waiting()
    // must be 0 afterwards.
    subscription.answerAll(document.headers, document.body);
    QTRY_VERIFY(!screen->isRefreshing());
    QVERIFY(!screen->refreshIndicator()->isVisible());
    QCOMPARE(subscription.requests(), before + 1);
    QCOMPARE(subscription.waiting(), 0);
    // "Free Plan" before the reload and this name after it show that the reply reached the
    // screen's values.
    QCOMPARE(screen->values().plan, QStringLiteral("Morva Test"));
    QCOMPARE(screen->values().bandwidth, QStringLiteral("2.0 GB / 10.0 GB"));
}

void AccountScreenTest::pullingPastTheTopReloads()
{
    HeldHttpServer subscription;
    AccountInterface ui;
    ui.signInDemo();
    // The home screen shown behind loads the demo list once; that is not the pull.
    QTRY_VERIFY(!ui.vpn.profiles().isEmpty());
    ui.vpn.setDemoMode(false);
    ui.root.preferences->values[QStringLiteral("settings_subscription_url_override")] =
        subscription.url(QStringLiteral("/sub/abc"));
    LoneScreen lone(ui);
    QWidget *list = lone.screen->list()->viewport();
    RefreshIndicator *indicator = lone.screen->refreshIndicator();

    wheel(list, 120);
    QVERIFY(indicator->isVisible());
    QVERIFY(!indicator->isSpinning());
    // The pull is a share of the trigger distance. The test expects one notch to stay below the
    // trigger and a second to reach it, so changing either constant can break the steps below.
    QCOMPARE(indicator->pull(), PullGesture::kPixelsPerNotch / PullGesture::kTriggerDistance);
    QVERIFY(!lone.screen->isRefreshing());

    const int before = subscription.requests();
    wheel(list, 120);
    // No event loop turn lies between the wheel event and this check: the reload state is set
    // while the event is handled. Only the request itself needs the wait below.
    QVERIFY(lone.screen->isRefreshing());
    QVERIFY(indicator->isSpinning());
    QTRY_COMPARE(subscription.requests(), before + 1);
    // The spinner stays while the reply is held, however long.
    lone.clock->advanceTo(AccountScreen::kPullRest * 10);
    QVERIFY(indicator->isVisible());

    fake::FakeService::Subscription document = fake::FakeService::defaultSubscription();
    subscription.answerAll(document.headers, document.body);
    QTRY_VERIFY(!lone.screen->isRefreshing());
    QVERIFY(!indicator->isVisible());
    QCOMPARE(lone.screen->values().plan, QStringLiteral("Morva Test"));
}

void AccountScreenTest::aShortPullLetsGoWhenTheWheelRests()
{
    // Nobody is signed in; the pull gesture does not need an account.
    AccountInterface ui;
    LoneScreen lone(ui);
    RefreshIndicator *indicator = lone.screen->refreshIndicator();

    wheel(lone.screen->list()->viewport(), 120);
    QVERIFY(indicator->isVisible());
    // The wheel turned at time zero on this clock, so the rest ends exactly at kPullRest. One
    // millisecond earlier the indicator must still be showing.
    lone.clock->advanceTo(AccountScreen::kPullRest - 1ms);
    QVERIFY(indicator->isVisible());
    lone.clock->advanceTo(AccountScreen::kPullRest);
    QVERIFY(!indicator->isVisible());

    // The pull starts over: one more notch is not enough.
    wheel(lone.screen->list()->viewport(), 120);
    QVERIFY(!lone.screen->isRefreshing());
    // Scrolling down is not a pull.
    lone.clock->advanceTo(AccountScreen::kPullRest * 3);
    wheel(lone.screen->list()->viewport(), -120);
    QVERIFY(!indicator->isVisible());
}

void AccountScreenTest::avatarCoversTheSquareOrStaysEmpty()
{
    AccountInterface ui;
    // Blue, red and green thirds: covering the square keeps only the red middle.
    QImage picture(300, 100, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 100, 100, Qt::blue);
    painter.fillRect(100, 0, 100, 100, Qt::red);
    painter.fillRect(200, 0, 100, 100, Qt::green);
    // Painting has to end before the image is handed on and copied.
    painter.end();
    // Remembered before signing in, so the picture is at hand when the screen first asks for it.
    ui.root.scope.get<ImageLoader>().remember(QUrl(kAvatarUrl), picture);

    ui.signInCached(accountJson(kAvatarUrl));
    AccountScreen *screen = ui.openAccount();
    QVERIFY(screen);
    QImage shown = snapshot(screen->avatar());
    // A grab is measured in device pixels, so 64 by 64 holds at a device pixel ratio of 1.
    QCOMPARE(shown.size(), QSize(64, 64));
    QCOMPARE(shown.pixelColor(0, 0), AppColors::dark().border);
    // Inside the one-pixel border lie 62 by 62 pixels. Scaled to that height, the picture is 186
    // wide, and its middle 62 columns are exactly the red third. The corners are where blue or
    // green would show first if the crop were off.
    for (const QPoint inside : {QPoint(1, 1), QPoint(32, 32), QPoint(62, 1), QPoint(1, 62), QPoint(62, 62)})
        QVERIFY2(near(shown.pixelColor(inside), Qt::red), qPrintable(shown.pixelColor(inside).name()));

    // A picture that cannot be loaded leaves the square empty: no letters either.
    const QString missing = QStringLiteral("http://127.0.0.1:9/missing.png");
    // The screen is not opened again: the one already showing must take over the new account by
    // itself.
    ui.signInCached(accountJson(missing));
    QCOMPARE(screen->avatar()->content().pictureUrl, std::optional<QUrl>(QUrl(missing)));
    // Waits until a load of the same address has failed, then gives the loop a turn, so the screen
    // has had its chance to react before the picture is taken.
    QVERIFY(QCoro::waitFor(ui.root.scope.get<ImageLoader>().load(QUrl(missing))).isNull());
    QCoreApplication::processEvents();
    shown = snapshot(screen->avatar());
    // Covers rows and columns 1 to 62, leaving out the border. Nothing is scaled here, so the
    // colour must match exactly.
    for (int y = 1; y < 63; ++y)
        for (int x = 1; x < 63; ++x)
            QCOMPARE(shown.pixelColor(x, y), AppColors::dark().surface);
}

void AccountScreenTest::buttonsAreNamedAndReachableByKeyboard()
{
    AccountInterface ui;
    ui.signInDemo();
    AccountScreen *screen = ui.openAccount();
    QVERIFY(screen);
    ui.app->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(ui.app.get()));

    // The order of this list is also the Tab order that the loop below expects.
    const QList<QAbstractButton *> buttons{screen->upgradeButton(), screen->changePasswordButton(),
                                           screen->logOutButton()};
    const QStringList names{"Upgrade Plan", "Change Password", "Log Out"};
    for (int i = 0; i < buttons.size(); ++i) {
        QCOMPARE(accessibleName(buttons[i]), names[i]);
        QCOMPARE(QAccessible::queryAccessibleInterface(buttons[i])->role(), QAccessible::Button);
    }

    buttons.first()->setFocus(Qt::TabFocusReason);
    for (int i = 1; i < buttons.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), buttons[i]);
    }
    // Return on the focused "Log Out" opens the dialog; its Cancel takes the focus.
    QTest::keyClick(buttons.last(), Qt::Key_Return);
    auto *dialog = ui.app->findChild<LogoutCard *>();
    QVERIFY(dialog);
    QCOMPARE(QApplication::focusWidget(), dialog->cancelButton());
    QTest::keyClick(dialog->cancelButton(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog->confirmButton());
    // Tab on the last button returns to the first, so the focus stays in the dialog and does not
    // reach the screen behind it.
    QTest::keyClick(dialog->confirmButton(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog->cancelButton());
}

} // namespace morva

// Creates the QApplication that widgets need. The .moc include that follows is required because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(morva::AccountScreenTest)
#include "tst_account_screen.moc"
