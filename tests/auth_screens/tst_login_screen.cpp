// The sign-in screen driven as a person would (typing, clicks, Enter) over the
// stand-in service: the form checks, the alert with the mapped message, the
// code step, the demo account, the password-reset link, results that arrive
// after the screen has gone, and what a screen reader and the keyboard find.

#include "auth_screen_fixture.h"
#include "manual_motion.h"
#include "ui/controls/alert_card.h"
#include "ui/controls/animated_brand_mark.h"
#include "ui/controls/filled_button.h"
#include "ui/controls/form_text_field.h"
#include "ui/controls/language_switcher.h"
#include "ui/controls/link_button.h"
#include "ui/controls/orbit_painter.h"
#include "ui/screens/login/login_screen.h"
#include "ui/theme/control_metrics.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QPointer>
#include <QTest>

using namespace std::chrono_literals;

namespace morva {

using namespace morva::testing;

namespace {

// Asks Qt's accessibility layer, not the widget's accessibleName property, because the interface
// can also derive a name from other sources such as a button's text. A widget without an interface
// gives an empty string.
QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->text(QAccessible::Name) : QString();
}

// A focus stop as a person with a screen reader meets it: its kind and name.
QString focusStop(QWidget *widget)
{
    // A window may have no focus widget; a readable marker keeps that case visible in the compared
    // lists instead of dereferencing null.
    if (widget == nullptr)
        return QStringLiteral("(nothing)");
    // The class name is part of the result because the password input and its visibility toggle
    // are both named "Password" and would otherwise look the same.
    return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" \"") + accessibleName(widget)
        + QLatin1Char('"');
}

// Sends key events instead of calling setText, so whatever the input refuses or limits applies as
// it does for a person. Nothing is cleared first: text already in the field stays and the new keys
// are added to it.
void type(FormTextField *field, const QString &text)
{
    field->input()->setFocus();
    QTest::keyClicks(field->input(), text);
}

// Counts the paint events of the widgets it watches.
class PaintCounter final : public QObject {
public:
    // Keyed by the watched object. The pointers are not owned, so the widgets must outlive any
    // reading of the keys.
    QHash<QObject *, int> counts;

    // The entry starts at zero so that a widget that never paints is still listed. Watching the
    // same widget again resets its count.
    void watch(QWidget *widget)
    {
        widget->installEventFilter(this);
        counts.insert(widget, 0);
    }

protected:
    // Qt calls this before the watched widget handles the event.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++counts[watched];
        // False passes the event on, so the widget still paints; returning true would swallow it
        // and change what is being measured.
        return false;
    }
};

} // namespace

// Most slots build their own harness, so the service, settings and window start afresh for each
// row. The harness has moved the splash clock on by the time its constructor returns, but the
// login screen may arrive a little later, so those slots wait for it before taking the pointer.
// What the form does by itself is compared at once, while whatever depends on an answer from the
// service is waited for with a QTRY macro.
class LoginScreenTest : public QObject {
    Q_OBJECT

private slots:
    // Pressing the button runs the checks; empty fields do not disable it. Both fields are judged
    // in one press, so the second message does not wait for the first to be fixed.
    void emptyFieldsShowBothRequiredMessagesAndSendNothing()
    {
        AuthScreenHarness h;
        QTRY_VERIFY(h.screen<LoginScreen>() != nullptr);
        LoginScreen *screen = h.screen<LoginScreen>();
        QVERIFY(screen->mainButton()->isEnabled());

        QTest::mouseClick(screen->mainButton(), Qt::LeftButton);
        QCOMPARE(screen->emailField()->problem(), QStringLiteral("Email is required"));
        QCOMPARE(screen->passwordField()->problem(), QStringLiteral("Password is required"));
        QVERIFY(h.service.requestsTo(kLoginPath).isEmpty());
        // Along with the empty request list, this shows that the attempt stopped in the form and
        // never reached the provider.
        QVERIFY(!h.auth().isLoading());

        // Fixed fields clear their message on the next press.
        type(screen->emailField(), QStringLiteral("user@example.com"));
        type(screen->passwordField(), QStringLiteral("short"));
        // Return in the password field submits just as the button does. "short" has five
        // characters, one below the minimum, so the message changes from required to too short.
        QTest::keyClick(screen->passwordField()->input(), Qt::Key_Return);
        QCOMPARE(screen->emailField()->problem(), QString());
        QCOMPARE(screen->passwordField()->problem(), QStringLiteral("At least 6 characters"));
        QVERIFY(h.service.requestsTo(kLoginPath).isEmpty());
    }

    // The first three rows let the service refuse the password itself and vary the language. The
    // last two force an error code: a listed one gets its own text, an unlisted one the general
    // "Sign in failed."
    void aFailedSignInShowsTheAlertWithTheMappedMessage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("serviceCode");  // empty: the service's own answer
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("button");
        QTest::newRow("wrong password, en") << "en" << QByteArray() << "Sign-in failed"
                                            << "Invalid email or password" << "OK";
        QTest::newRow("wrong password, ru") << "ru" << QByteArray() << QString::fromUtf8("Ошибка входа")
                                            << QString::fromUtf8("Неверный email или пароль")
                                            << QString::fromUtf8("Понятно");
        QTest::newRow("wrong password, tr") << "tr" << QByteArray() << QString::fromUtf8("Giriş başarısız")
                                            << QString::fromUtf8("Geçersiz e-posta veya şifre") << "Tamam";
        QTest::newRow("suspended account") << "en" << QByteArray("account_banned") << "Sign-in failed"
                                           << "Your account has been suspended" << "OK";
        QTest::newRow("unlisted code") << "en" << QByteArray("server_on_fire") << "Sign-in failed"
                                       << "Sign in failed." << "OK";
    }

    void aFailedSignInShowsTheAlertWithTheMappedMessage()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, serviceCode);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, button);

        // Only the language is given, so withOpener keeps its default of true.
        AuthScreenHarness h(AuthHarnessOptions{language});
        // The override must be in place before the click, because the request goes out with it.
        if (!serviceCode.isEmpty())
            h.service.setOverride(kLoginPath, fake::FakeService::Override::error(403, serviceCode));
        QTRY_VERIFY(h.screen<LoginScreen>() != nullptr);
        LoginScreen *screen = h.screen<LoginScreen>();
        type(screen->emailField(), QStringLiteral("user@example.com"));
        type(screen->passwordField(), QStringLiteral("not-the-password"));
        QTest::mouseClick(screen->mainButton(), Qt::LeftButton);

        // The answer travels over loopback, so the alert appears some time after the click. Once
        // it is there, the card can be read without further waiting.
        QTRY_VERIFY(h.alert() != nullptr);
        QCOMPARE(h.alertCard()->title(), title);
        QCOMPARE(h.alertCard()->message(), message);
        QCOMPARE(h.alertCard()->button()->text(), button);
        // A refusal leaves the person where they were: same route, both fields as typed, and the
        // button enabled again for another try.
        QCOMPARE(h.path(), QStringLiteral("/login"));
        QCOMPARE(screen->emailField()->text(), QStringLiteral("user@example.com"));
        QCOMPARE(screen->passwordField()->text(), QStringLiteral("not-the-password"));
        QVERIFY(screen->mainButton()->isEnabled());
    }

    // Follows an account with a second factor: the first request carries e-mail and password and
    // opens the code step, and the second adds the code and leads home.
    void theCodeStepTakesDigitsOnlyAndSendsAllThree()
    {
        AuthScreenHarness h;
        QTRY_VERIFY(h.screen<LoginScreen>() != nullptr);
        LoginScreen *screen = h.screen<LoginScreen>();
        type(screen->emailField(), QStringLiteral("  2fa@example.com "));
        type(screen->passwordField(), QStringLiteral("correct-horse"));
        QTest::keyClick(screen->passwordField()->input(), Qt::Key_Return);

        QTRY_VERIFY(screen->codeStep());
        FormTextField *code = screen->codeField();
        QVERIFY(code != nullptr);
        // The focus must move by itself, since the field that had it is now disabled.
        QCOMPARE(h.app->focusWidget(), code->input());
        QCOMPARE(code->input()->accessibleName(), QStringLiteral("Verification code"));
        QVERIFY(!screen->emailField()->isEnabled());
        QVERIFY(!screen->passwordField()->isEnabled());
        // The field keeps the blanks exactly as typed; trimming happens only on the value that is
        // sent, as the request body checked at the end shows.
        QCOMPARE(screen->emailField()->text(), QStringLiteral("  2fa@example.com "));
        QCOMPARE(screen->mainButton()->text(), QStringLiteral("Verify"));
        // The screen's own rule and the button's state are checked separately, so the two cannot
        // drift apart unnoticed.
        QVERIFY(!screen->submitEnabled());
        QVERIFY(!screen->mainButton()->isEnabled());

        // Letters are refused; one digit enables Verify; a seventh is refused.
        QTest::keyClicks(code->input(), QStringLiteral("ab "));
        QCOMPARE(code->text(), QString());
        QVERIFY(!screen->mainButton()->isEnabled());
        // Enter without a code sends nothing.
        QTest::keyClick(code->input(), Qt::Key_Return);
        // The one request is the earlier one that opened the code step. Return does not go through
        // the button, so a disabled button alone would not stop it.
        QCOMPARE(h.service.requestsTo(kLoginPath).size(), 1);
        QTest::keyClick(code->input(), Qt::Key_1);
        QVERIFY(screen->submitEnabled());
        QVERIFY(screen->mainButton()->isEnabled());
        // With "1" already there, the x is dropped, the digits 2 to 6 complete "123456", and 7 and
        // 8 are refused because six is the limit.
        QTest::keyClicks(code->input(), QStringLiteral("2x345678"));
        QCOMPARE(code->text(), QStringLiteral("123456"));

        QTest::keyClick(code->input(), Qt::Key_Return);
        QTRY_COMPARE(h.path(), QStringLiteral("/home"));
        // The last body belongs to the second request, which repeats the e-mail and password
        // beside the code.
        const fake::Json sent = h.lastBodyTo(kLoginPath);
        QCOMPARE(jsonText(sent, "email"), QStringLiteral("2fa@example.com"));
        QCOMPARE(jsonText(sent, "password"), QStringLiteral("correct-horse"));
        QCOMPARE(jsonText(sent, "totp_code"), QStringLiteral("123456"));
        // A real account leaves the connection out of demo mode.
        QCOMPARE(h.demoModeWhenHomeBuilt, std::optional<bool>(false));
    }

    // The order matters here: home must find demo mode already on when it is built, not have it
    // switched on afterwards.
    void theDemoAccountSwitchesDemoModeOnBeforeHomeOpens()
    {
        AuthScreenHarness h;
        QTRY_VERIFY(h.screen<LoginScreen>() != nullptr);
        LoginScreen *screen = h.screen<LoginScreen>();
        const DemoAccount demo = ScriptedRoot::demoAccount();
        QVERIFY(!h.vpn().demoMode());

        // The blanks around the address check that the demo account is recognised after trimming.
        type(screen->emailField(), QLatin1Char(' ') + demo.email + QLatin1Char(' '));
        QTest::keyClick(screen->emailField()->input(), Qt::Key_Return);
        // Enter in the e-mail field moves on to the password.
        QCOMPARE(h.app->focusWidget(), screen->passwordField()->input());
        QTest::keyClicks(screen->passwordField()->input(), demo.password);
        QTest::keyClick(screen->passwordField()->input(), Qt::Key_Return);

        QTRY_COMPARE(h.path(), QStringLiteral("/home"));
        QVERIFY(h.auth().isDemo());
        // The harness recorded this value inside the builder of home, so it proves the order,
        // which the check of the present mode on its own could not.
        QCOMPARE(h.demoModeWhenHomeBuilt, std::optional<bool>(true));
        QVERIFY(h.vpn().demoMode());
        // The demo account is recognised without asking the service, so no login request may
        // appear.
        QVERIFY(h.service.requestsTo(kLoginPath).isEmpty());
    }

    void aResultAfterTheScreenHasGoneIsIgnored_data()
    {
        QTest::addColumn<bool>("closeWindow");
        QTest::newRow("navigated away") << false;
        QTest::newRow("window gone") << true;
    }

    // A sign-in outlives its screen because the provider belongs to the root, not to the window.
    // The screen is destroyed while the request is held, then the request is released, and the
    // late failure must touch neither the old screen nor the new one.
    void aResultAfterTheScreenHasGoneIsIgnored()
    {
        QFETCH(bool, closeWindow);
        AuthScreenHarness h;
        QTRY_VERIFY(h.screen<LoginScreen>() != nullptr);
        // The guarded pointer turns null when the screen is destroyed, which is how the test knows
        // that it has really gone.
        QPointer<LoginScreen> screen = h.screen<LoginScreen>();
        type(screen->emailField(), QStringLiteral("user@example.com"));
        type(screen->passwordField(), QStringLiteral("not-the-password"));

        // The request waits on the key store until the test lets it go.
        h.root.keys->held = true;
        QTest::mouseClick(screen->mainButton(), Qt::LeftButton);
        // Checked without waiting: loading has to begin during the click, so that there is no gap
        // in which a second press could get through.
        QVERIFY(h.auth().isLoading());
        // While it runs, nothing on the screen takes input and the button spins.
        QVERIFY(!screen->emailField()->input()->isEnabled());
        QVERIFY(!screen->passwordField()->input()->isEnabled());
        QVERIFY(!screen->passwordField()->visibilityToggle()->isEnabled());
        QVERIFY(!screen->forgotPasswordButton()->isEnabled());
        QVERIFY(!screen->createAccountLink()->isEnabled());
        QVERIFY(!screen->mainButton()->isEnabled());
        QVERIFY(screen->mainButton()->isBusy());
        // The spinner must not take the name away, or a screen reader would find an unnamed
        // button.
        QCOMPARE(screen->mainButton()->accessibleName(), QStringLiteral("Sign In"));

        if (closeWindow) {
            // Destroys the window with the screen in it, while the root and its provider stay
            // alive in the harness.
            h.app.reset();
        } else {
            h.app->router().go(QStringLiteral("/register"));
            // Deferred deletions wait for an event loop; flushing them here destroys the replaced
            // screen before the check and before the result is released.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QVERIFY(screen.isNull());

        h.root.keys->release();
        QTRY_VERIFY(!h.auth().isLoading());
        // The outcome is still recorded in the provider, although no screen is left to show it.
        QCOMPARE(h.auth().error(), std::optional<QString>(QStringLiteral("invalid_credentials")));
        // With the window closed there is no app to ask for a path or an alert, so these checks
        // apply to the navigation row alone.
        if (!closeWindow) {
            QCOMPARE(h.path(), QStringLiteral("/register"));
            // The failure belongs to a screen that has gone, so no alert may pop up over the
            // registration form.
            QVERIFY(h.alert() == nullptr);
        }
    }

    void forgotPasswordOpensTheResetPageInTheSettingsLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("page");
        QTest::newRow("russian") << "ru" << "/ru/auth/forgot-password";
        QTest::newRow("turkish") << "tr" << "/tr/auth/forgot-password";
        QTest::newRow("blank setting") << "  " << "/en/auth/forgot-password";
    }

    // The page address joins the service's base address and the language path, and a settings
    // value of blanks leads to the English page.
    void forgotPasswordOpensTheResetPageInTheSettingsLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, page);
        AuthScreenHarness h(AuthHarnessOptions{language});
        QTRY_VERIFY(h.screen<LoginScreen>() != nullptr);
        QTest::mouseClick(h.screen<LoginScreen>()->forgotPasswordButton(), Qt::LeftButton);
        // Comparing the whole list also proves that one click opens exactly one link.
        QCOMPARE(h.root.urlOpener.opened, QList<QUrl>{QUrl(h.service.baseUrl() + page)});
        QVERIFY(h.notice() == nullptr);
    }

    void aBrowserThatCannotOpenTheLinkGivesARedNotice_data()
    {
        QTest::addColumn<bool>("withOpener");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused") << true << "en" << "Couldn't open the link.";
        QTest::newRow("refused, tr") << true << "tr" << QString::fromUtf8("Bağlantı açılamadı.");
        QTest::newRow("no launcher") << false << "ru" << QString::fromUtf8("Не удалось открыть ссылку.");
    }

    // Two causes lead to the same notice: an opener that reports failure, and no opener at all.
    // The rows also vary the language of the text.
    void aBrowserThatCannotOpenTheLinkGivesARedNotice()
    {
        QFETCH(bool, withOpener);
        QFETCH(QString, language);
        QFETCH(QString, text);
        AuthHarnessOptions options;
        options.language = language;
        options.withOpener = withOpener;
        AuthScreenHarness h(options);
        // Set before the click so that the opener refuses this attempt.
        h.root.urlOpener.refuse = true;
        QTRY_VERIFY(h.screen<LoginScreen>() != nullptr);
        LoginScreen *screen = h.screen<LoginScreen>();
        type(screen->emailField(), QStringLiteral("kept@example.com"));

        QTest::mouseClick(screen->forgotPasswordButton(), Qt::LeftButton);
        QPointer<NoticeBar> notice = h.notice();
        QVERIFY(notice != nullptr);
        QCOMPARE(notice->text(), text);
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1: in a window 860
        // high with a margin of 20, the last row would be 839.
        QCOMPARE(notice->geometry().bottom(), h.app->height() - controlMetrics().noticeBar.marginBottom - 1);
        QCOMPARE(screen->emailField()->text(), QStringLiteral("kept@example.com"));
        QCOMPARE(h.path(), QStringLiteral("/login"));

        // It closes by itself after four seconds.
        const auto shownAt = h.clock->now();
        // The times are relative because the harness has already moved the clock. With the notice
        // shown at 1500 ms, the two checks fall at 5499 and 5500 ms.
        h.clock->advanceTo(shownAt + 3999ms);
        // Without this flush a notice closed too early could still be waiting for its deletion,
        // and the check that it is alive would pass for the wrong reason.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!notice.isNull());
        h.clock->advanceTo(shownAt + 4000ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(notice.isNull());
    }

    void linksAndTheLanguageCorner()
    {
        AuthScreenHarness h;
        QTRY_VERIFY(h.screen<LoginScreen>() != nullptr);
        LoginScreen *screen = h.screen<LoginScreen>();
        const QRect corner = screen->languageSwitcher()->geometry();
        QCOMPARE(corner.top(), LoginScreen::kSwitcherTop);
        // QRect::right() is the last column inside the rectangle. On a screen 460 wide the last
        // column is 459, so a switcher ending at column 447 leaves a gap of 12.
        QCOMPARE(screen->width() - 1 - corner.right(), LoginScreen::kSwitcherRight);

        // Choosing a language there redraws the screen in it.
        QCoro::waitFor(h.root.scope.get<SettingsProvider>().setLanguage(QStringLiteral("tr")));
        // The pointer taken before the change is still used, so the screen has to update its texts
        // in place and not be rebuilt.
        QTRY_COMPARE(screen->mainButton()->text(), QString::fromUtf8("Giriş Yap"));
        QCOMPARE(screen->emailField()->input()->accessibleName(), QStringLiteral("E-posta adresiniz"));

        QTest::mouseClick(screen->createAccountLink(), Qt::LeftButton);
        QCOMPARE(h.path(), QStringLiteral("/register"));
    }

    // Checks names first, then the Tab order, then the eye. The order list relies on the names,
    // because each stop is described by its class and name.
    void everyControlIsNamedAndTabFollowsTheLayout()
    {
        AuthScreenHarness h;
        QTRY_VERIFY(h.screen<LoginScreen>() != nullptr);
        LoginScreen *screen = h.screen<LoginScreen>();
        QCOMPARE(accessibleName(screen->emailField()->input()), QStringLiteral("Your email address"));
        QCOMPARE(accessibleName(screen->passwordField()->input()), QStringLiteral("Password"));
        QCOMPARE(accessibleName(screen->forgotPasswordButton()), QStringLiteral("Forgot Password"));
        QCOMPARE(accessibleName(screen->mainButton()), QStringLiteral("Sign In"));
        QCOMPARE(accessibleName(screen->createAccountLink()), QStringLiteral("Create Account"));
        // The eye is a toggle of the password field, checked while the password shows.
        QCOMPARE(accessibleName(screen->passwordField()->visibilityToggle()), QStringLiteral("Password"));
        QVERIFY(!screen->passwordField()->visibilityToggle()->isChecked());

        // From the screen as it opens, Tab goes once round the named controls
        // and comes back to the first; nothing else takes the focus.
        const QList<QWidget *> controls{screen->languageSwitcher(),
                                        screen->emailField()->input(),
                                        screen->passwordField()->input(),
                                        screen->passwordField()->visibilityToggle(),
                                        screen->forgotPasswordButton(),
                                        screen->mainButton(),
                                        screen->createAccountLink(),
                                        screen->languageSwitcher()};
        QStringList expected;
        for (QWidget *control : controls)
            expected.append(focusStop(control));
        QStringList visited;
        // Each turn sends Tab to whatever has the focus, or to the window when nothing has it yet,
        // and notes where the focus lands. An unexpected stop shifts the list and makes the
        // comparison fail.
        for (qsizetype stop = 0; stop < controls.size(); ++stop) {
            QWidget *focused = h.app->focusWidget();
            QTest::keyClick(focused != nullptr ? focused : h.app.get(), Qt::Key_Tab);
            visited.append(focusStop(h.app->focusWidget()));
        }
        QCOMPARE(visited, expected);

        // The eye shows and hides the password.
        QLineEdit *password = screen->passwordField()->input();
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // Space works the eye from the keyboard and the mouse click below turns it back, so both
        // ways of using it are covered.
        QTest::keyClick(screen->passwordField()->visibilityToggle(), Qt::Key_Space);
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        QVERIFY(screen->passwordField()->visibilityToggle()->isChecked());
        QTest::mouseClick(screen->passwordField()->visibilityToggle(), Qt::LeftButton);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
    }

    // Builds the screen without the harness, because here the animation time has to be moved by
    // hand. Part one compares pixels at the start, middle and end of the fade; part two counts
    // paint events once the fade is over.
    void theContentFadesInAndThenOnlyTheOrbitRepaints()
    {
        testing::ManualMotion motion;
        ScriptedRoot root;
        // A single route and a redirect that returns its input are enough, as this slot does not
        // navigate.
        Router router({QStringLiteral("/login")}, [](const QString &path) { return path; });
        LoginScreen screen(ScreenContext{root.scope, router}, nullptr);
        // Done before the screen is shown, so that the fade starts on the manual time and not on
        // the real clock.
        motion.over(&screen);
        screen.resize(460, 860);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));

        QVERIFY(screen.isFading());
        QCOMPARE(screen.contentOpacity(), 0.0);
        // Nothing of the content shows through yet: one colour everywhere.
        const QImage hidden = screen.grab().toImage();
        const QRgb page = hidden.pixel(0, 0);
        // Samples every seventh pixel in both directions, which covers the whole area without
        // comparing each pixel.
        for (int y = 0; y < hidden.height(); y += 7)
            for (int x = 0; x < hidden.width(); x += 7)
                QCOMPARE(hidden.pixel(x, y), page);
        motion.now = 400;
        motion.ticker.tick();
        const double halfway = screen.contentOpacity();
        // At 400 of 800 ms a linear fade would stand at 0.5; the bounds ask for a curve that is
        // ahead of that but not finished.
        QVERIFY2(halfway > 0.5 && halfway < 1.0, qPrintable(QString::number(halfway)));
        // Halfway, the content shows blended with the page in that proportion.
        const QImage blended = screen.grab().toImage();
        motion.now = 800;
        motion.ticker.tick();
        QVERIFY(!screen.isFading());
        QCOMPARE(screen.contentOpacity(), 1.0);
        const QImage shown = screen.grab().toImage();
        // The button's geometry is relative to its parent, so the parent's origin within the
        // screen is added to find the same spot in the grabbed images.
        const QPoint button = screen.mainButton()->geometry().center()
            + screen.mainButton()->parentWidget()->mapTo(&screen, QPoint(0, 0));
        const QColor full = shown.pixelColor(button);
        const QColor mixed = blended.pixelColor(button);
        const QColor ground = QColor::fromRgb(page);
        // Were the button the colour of the page, any opacity would give the same mix and the
        // blend check would prove nothing.
        QVERIFY(full != ground);
        // A linear mix of page and content. With an opacity of 0.75, content 200 and background 40
        // it gives 40 + 0.75 * 160 = 160.
        const auto expected = [&](int content, int background) { return background + halfway * (content - background); };
        // Two steps of tolerance per channel allow for rounding while blending.
        QVERIFY2(qAbs(mixed.red() - expected(full.red(), ground.red())) <= 2
                     && qAbs(mixed.blue() - expected(full.blue(), ground.blue())) <= 2,
                 qPrintable(QStringLiteral("%1 between %2 and %3").arg(mixed.name(), ground.name(), full.name())));
        // Delivers the paints left over from the fade before the counters are attached, so that
        // they are not blamed on the orbit.
        QCoreApplication::processEvents();

        // A frame of the orbit repaints the orbit's square, nothing beside it.
        PaintCounter paints;
        OrbitPainter *orbit = screen.brandMark()->orbit();
        QVERIFY(orbit != nullptr);
        paints.watch(orbit);
        // These controls lie beside the orbit; a repaint of any of them would mean that a frame
        // updates more than its own square.
        const QList<QWidget *> others{screen.emailField()->input(), screen.passwordField()->input(),
                                      screen.forgotPasswordButton(), screen.mainButton(),
                                      screen.createAccountLink(), screen.languageSwitcher()};
        for (QWidget *widget : others)
            paints.watch(widget);
        // Five frames, at 816 to 880 ms, all after the fade has ended. Events are processed after
        // each tick, so that the updates are delivered frame by frame.
        for (int frame = 1; frame <= 5; ++frame) {
            motion.now = 800 + frame * 16;
            motion.ticker.tick();
            QCoreApplication::processEvents();
        }
        // The zero counts below mean something only if the orbit did paint, so this comes first
        // and allows for a paint that arrives late.
        QTRY_VERIFY(paints.counts.value(orbit) > 0);
        for (auto it = paints.counts.begin(); it != paints.counts.end(); ++it)
            qWarning() << it.key()->metaObject()->className() << it.value();
        for (QWidget *widget : others)
            QCOMPARE(paints.counts.value(widget), 0);
    }
};

} // namespace morva

// Widgets need a QApplication, which this main creates; the guiless one would not do.
QTEST_MAIN(morva::LoginScreenTest)
#include "tst_login_screen.moc"
