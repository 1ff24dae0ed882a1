// The registration screen over the stand-in service: what its checks show,
// what is sent (the referral code only when revealed and filled, trimmed; the
// language of the settings or "en"), the alert with its fallback sentence,
// the referral field's growth, and the way back to sign-in.

#include "auth_screen_fixture.h"
#include "manual_motion.h"
#include "ui/controls/alert_card.h"
#include "ui/controls/filled_button.h"
#include "ui/controls/form_text_field.h"
#include "ui/controls/link_button.h"
#include "ui/screens/login/login_screen.h"
#include "ui/screens/register/referral_field.h"
#include "ui/screens/register/register_screen.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QTest>

namespace morva {

using namespace morva::testing;

namespace {

// Key presses for ASCII; other letters go in as an input method would put them.
void type(FormTextField *field, const QString &text)
{
    // Nothing is cleared first, so callers start from empty fields; a second call on the same
    // field would add to what it already holds.
    field->input()->setFocus();
    for (const QChar c : text) {
        // The limit keeps the narrowing below harmless: of "Ayşe", A, y and e go in as key
        // presses, while ş (U+015F) would be cut to 0x5F, an underscore, if it were cast to char.
        if (c.unicode() < 0x80)
            QTest::keyClick(field->input(), char(c.unicode()));
        else
            field->input()->insert(QString(c));
    }
}

// Signed out on the login screen, then over the link to registration.
RegisterScreen *openRegister(AuthScreenHarness &h)
{
    // QVERIFY can't be used in a function that returns a value, so a login screen that does not
    // appear in time is reported as a null pointer, and every caller checks it before going on.
    if (!QTest::qWaitFor([&h] { return h.screen<LoginScreen>() != nullptr; }))
        return nullptr;
    QTest::mouseClick(h.screen<LoginScreen>()->createAccountLink(), Qt::LeftButton);
    // Looked up straight after the click with no wait, so this also expects the link to switch
    // screens before the click returns. The result is null if it does not.
    return h.screen<RegisterScreen>();
}

// Only fills the fields; the caller chooses whether the button or Return submits them. The blanks
// around the name and the address are there to be trimmed, while the one before the password must
// survive. That password passes the rule with 12 characters, an upper-case S, lower-case letters
// and digits.
void fillValidForm(RegisterScreen *screen, const QString &email)
{
    type(screen->fullNameField(), QStringLiteral("  Ayşe Yılmaz "));
    type(screen->emailField(), QLatin1Char(' ') + email + QLatin1Char(' '));
    type(screen->passwordField(), QStringLiteral(" Sunrise2024"));
}

} // namespace

// Each test except the referral animation builds its own AuthScreenHarness and reaches the screen
// through openRegister, so a language or a service override set in one row is not carried into the
// next.
class RegisterScreenTest : public QObject {
    Q_OBJECT

private slots:
    // Submits twice on one screen, first empty and then with a wrong value in each field, so the
    // second set of messages also proves that the checks run again and replace the earlier ones.
    void failedChecksShowTheirMessagesAndSendNothing()
    {
        AuthScreenHarness h;
        RegisterScreen *screen = openRegister(h);
        QVERIFY(screen != nullptr);
        // The button is enabled over an empty form: the checks run on submitting and do not hold
        // the button back beforehand.
        QVERIFY(screen->mainButton()->isEnabled());

        QTest::mouseClick(screen->mainButton(), Qt::LeftButton);
        QCOMPARE(screen->fullNameField()->problem(), QStringLiteral("Full name is required"));
        QCOMPARE(screen->emailField()->problem(), QStringLiteral("Email is required"));
        QCOMPARE(screen->passwordField()->problem(), QStringLiteral("Password is required"));

        // Three characters as typed but one after trimming, so the message about at least 2
        // characters appears only if the blanks are removed before counting.
        type(screen->fullNameField(), QStringLiteral(" A "));
        type(screen->emailField(), QStringLiteral("ayse.example.com"));
        // Breaks one part of the rule only: 11 characters with lower-case letters and digits, but
        // no upper-case letter.
        type(screen->passwordField(), QStringLiteral("sunrise2024"));
        // Return in the last field is the other way to submit, so both ways are seen to run the
        // checks.
        QTest::keyClick(screen->passwordField()->input(), Qt::Key_Return);
        QCOMPARE(screen->fullNameField()->problem(), QStringLiteral("Enter at least 2 characters"));
        QCOMPARE(screen->emailField()->problem(), QStringLiteral("Enter a valid email address"));
        QCOMPARE(screen->passwordField()->problem(),
                 QStringLiteral("At least 8 characters, incl. upper, lower, and a digit"));
        // Looked at after both attempts, so it covers the empty form and the wrong values
        // together.
        QVERIFY(h.service.requestsTo(kRegisterPath).isEmpty());
    }

    void whatARegistrationSends_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("reveal");
        QTest::addColumn<QString>("typedCode");
        QTest::addColumn<QString>("sentLocale");
        QTest::addColumn<QString>("sentCode");  // empty: no referral_code member
        QTest::newRow("referral never revealed") << "tr" << false << "" << "tr" << "";
        // A field that is open but holds only blanks counts as no code: the member has to be left
        // out, not sent as an empty string.
        QTest::newRow("revealed, left blank") << "ru" << true << "   " << "ru" << "";
        QTest::newRow("revealed, padded code") << "en" << true << "  FRIEND-42 " << "en" << "FRIEND-42";
        // Two blanks stand for a language setting without content, which must come out as "en" and
        // not be sent as it is.
        QTest::newRow("blank language setting") << "  " << false << "" << "en" << "";
    }

    void whatARegistrationSends()
    {
        QFETCH(QString, language);
        QFETCH(bool, reveal);
        QFETCH(QString, typedCode);
        QFETCH(QString, sentLocale);
        QFETCH(QString, sentCode);

        AuthScreenHarness h(AuthHarnessOptions{language});
        RegisterScreen *screen = openRegister(h);
        QVERIFY(screen != nullptr);
        fillValidForm(screen, QStringLiteral("ayse@example.com"));
        // The typed code is used only in rows that open the field; in the others the column is
        // empty and the link is left alone.
        if (reveal) {
            QTest::mouseClick(screen->referral()->link(), Qt::LeftButton);
            QVERIFY(screen->referral()->isShown());
            type(screen->referral()->field(), typedCode);
        }
        QTest::mouseClick(screen->mainButton(), Qt::LeftButton);

        // Waiting for the home path comes first because the answer arrives through the event loop;
        // once it is reached, the request has been sent and its body can be read.
        QTRY_COMPARE(h.path(), QStringLiteral("/home"));
        const fake::Json sent = h.lastBodyTo(kRegisterPath);
        QCOMPARE(jsonText(sent, "email"), QStringLiteral("ayse@example.com"));
        QCOMPARE(jsonText(sent, "full_name"), QString::fromUtf8("Ayşe Yılmaz"));
        // The leading blank is still there: unlike the name and the address, the password is sent
        // exactly as typed.
        QCOMPARE(jsonText(sent, "password"), QStringLiteral(" Sunrise2024"));
        QCOMPARE(jsonText(sent, "locale"), sentLocale);
        // Compares presence before content, so an empty referral_code member would fail the rows
        // that expect none.
        QCOMPARE(sent.contains("referral_code"), !sentCode.isEmpty());
        if (!sentCode.isEmpty())
            QCOMPARE(jsonText(sent, "referral_code"), sentCode);
        // A registration never touches demo mode.
        QCOMPARE(h.demoModeWhenHomeBuilt, std::optional<bool>(false));
    }

    // The first row needs no override because its address belongs to a user the service already
    // has. The others force a code without a sentence of its own, which must lead to the general
    // sentence in the language of the row.
    void aFailedRegistrationShowsTheAlert_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QByteArray>("serviceCode");  // empty: the service's own answer
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("taken address") << "en" << FakeServiceUser() << QByteArray() << "Sign-up failed"
                                       << "This email is already registered";
        QTest::newRow("unlisted code, en") << "en" << "new@example.com" << QByteArray("db_down") << "Sign-up failed"
                                           << "Registration failed.";
        QTest::newRow("unlisted code, ru") << "ru" << "new@example.com" << QByteArray("db_down")
                                           << QString::fromUtf8("Ошибка регистрации")
                                           << QString::fromUtf8("Не удалось зарегистрироваться.");
        QTest::newRow("unlisted code, tr") << "tr" << "new@example.com" << QByteArray("db_down")
                                           << QString::fromUtf8("Kayıt başarısız")
                                           << QString::fromUtf8("Kayıt başarısız.");
    }

    void aFailedRegistrationShowsTheAlert()
    {
        QFETCH(QString, language);
        QFETCH(QString, email);
        QFETCH(QByteArray, serviceCode);
        QFETCH(QString, title);
        QFETCH(QString, message);

        AuthScreenHarness h(AuthHarnessOptions{language});
        // Has to be in place before the form is submitted, as it decides how the service answers
        // that request.
        if (!serviceCode.isEmpty())
            h.service.setOverride(kRegisterPath, fake::FakeService::Override::error(500, serviceCode));
        RegisterScreen *screen = openRegister(h);
        QVERIFY(screen != nullptr);
        fillValidForm(screen, email);
        QTest::keyClick(screen->passwordField()->input(), Qt::Key_Return);

        QTRY_VERIFY(h.alert() != nullptr);
        QCOMPARE(h.alertCard()->title(), title);
        QCOMPARE(h.alertCard()->message(), message);
        QCOMPARE(h.path(), QStringLiteral("/register"));
        // The name keeps its outer blanks after the failure: trimming applies to what is sent and
        // leaves the typed text alone.
        QCOMPARE(screen->fullNameField()->text(), QString::fromUtf8("  Ayşe Yılmaz "));
        QVERIFY(!h.auth().isAuthenticated());
    }

    void whileLoadingNothingTakesInputAndTheSignInLinkLeadsBack()
    {
        AuthScreenHarness h;
        RegisterScreen *screen = openRegister(h);
        QVERIFY(screen != nullptr);
        QCOMPARE(screen->fullNameField()->input()->accessibleName(), QStringLiteral("Full Name"));
        QCOMPARE(screen->referral()->link()->accessibleName(), QStringLiteral("Have a referral code?"));
        QCOMPARE(screen->mainButton()->accessibleName(), QStringLiteral("Create Account"));
        QCOMPARE(screen->signInLink()->accessibleName(), QStringLiteral("Sign In"));
        fillValidForm(screen, QStringLiteral("ayse@example.com"));

        // Holding the key store stops the registration part way, which keeps the loading state
        // still long enough to examine. It lasts until release() is called further down.
        h.root.keys->held = true;
        QTest::mouseClick(screen->mainButton(), Qt::LeftButton);
        QVERIFY(h.auth().isLoading());
        QVERIFY(screen->mainButton()->isBusy());
        QVERIFY(!screen->mainButton()->isEnabled());
        for (FormTextField *field : {screen->fullNameField(), screen->emailField(), screen->passwordField()})
            QVERIFY(!field->input()->isEnabled());
        QVERIFY(!screen->referral()->link()->isEnabled());
        QTest::mouseClick(screen->referral()->link(), Qt::LeftButton);
        QVERIFY(!screen->referral()->isShown());
        // The link back must do nothing during the request, or the user would leave a screen whose
        // attempt is still running. The same click is repeated at the end, where it has to work.
        QTest::mouseClick(screen->signInLink(), Qt::LeftButton);
        QCOMPARE(h.path(), QStringLiteral("/register"));

        // A failed attempt leaves everything usable again.
        h.service.setOverride(kRegisterPath, fake::FakeService::Override::error(500, "db_down"));
        // Released only after the override is set, so the continued attempt meets the error and
        // not a successful registration.
        h.root.keys->release();
        QTRY_VERIFY(!h.auth().isLoading());
        QTRY_VERIFY(h.alert() != nullptr);
        h.alert()->close(std::nullopt);
        QVERIFY(screen->mainButton()->isEnabled());
        QVERIFY(!screen->mainButton()->isBusy());
        QTest::mouseClick(screen->signInLink(), Qt::LeftButton);
        QCOMPARE(h.path(), QStringLiteral("/login"));
    }

    void theReferralFieldGrowsFromTheLinkAnchoredAtTheTop()
    {
        // Declared before the widget that runs on it, so it is destroyed after that widget.
        testing::ManualMotion motion;
        ReferralField referral(nullptr);
        motion.over(&referral);
        referral.setLinkText(QStringLiteral("Have a referral code?"));
        referral.setHint(QStringLiteral("Referral code"));
        referral.resize(400, referral.sizeHint().height());
        referral.show();
        QVERIFY(QTest::qWaitForWindowExposed(&referral));
        // Taken before the click as the starting height. With the clock still at 0, the size hint
        // must equal it even after the reveal has begun.
        const int linkHeight = referral.sizeHint().height();

        QTest::mouseClick(referral.link(), Qt::LeftButton);
        QVERIFY(referral.isShown());
        QVERIFY(referral.isRevealing());
        QCOMPARE(referral.field()->input()->accessibleName(), QStringLiteral("Referral code"));
        // The field sits at the top with its full height from the first moment, while the size
        // hint is still that of the link: the growing widget uncovers the field and does not
        // stretch it.
        QCOMPARE(referral.field()->y(), 0);
        const int fieldHeight = referral.field()->height();
        QVERIFY(fieldHeight > linkHeight);
        QCOMPARE(referral.sizeHint().height(), linkHeight);

        int previous = linkHeight;
        // Quarter points of the 220 ms reveal. Each height must lie strictly between the two ends
        // and above the one before; the exact curve is left open.
        for (qint64 t : {55, 110, 165}) {
            // The time is set before the tick, so that the tick works out the height for the new
            // moment.
            motion.now = t;
            motion.ticker.tick();
            const int height = referral.sizeHint().height();
            QVERIFY2(height > previous && height < fieldHeight, qPrintable(QString::number(height)));
            previous = height;
        }
        motion.now = 220;
        motion.ticker.tick();
        QVERIFY(!referral.isRevealing());
        QCOMPARE(referral.sizeHint().height(), fieldHeight);
        // Once revealed it stays.
        QTest::mouseClick(referral.field()->input(), Qt::LeftButton);
        QVERIFY(referral.isShown());
    }

private:
    // Returns the address of the service's existing user, which makes the "taken address" row
    // collide.
    static QString FakeServiceUser() { return QString::fromLatin1(fake::FakeService::kUserEmail); }
};

} // namespace morva

QTEST_MAIN(morva::RegisterScreenTest)
#include "tst_register_screen.moc"
