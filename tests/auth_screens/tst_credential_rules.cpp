// The checks of the sign-in and registration forms and the small decisions
// around them, as tables of inputs and outcomes.

#include "forms/credential_rules.h"

#include <QTest>

// Runs the form rules over tables of inputs and compares the exact outcome. Qt Test calls the slot
// ending in _data first, then runs the slot with the same base name once per row, and QFETCH picks
// the columns up by name and type, so both halves of a pair must change together. The two
// declarations let FieldProblem and an optional string travel through those columns as QVariant
// values; they stand at global scope because the macro cannot be used inside a namespace.
Q_DECLARE_METATYPE(morva::FieldProblem)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace morva {

// The slots share no state and the rules are called as plain functions of their arguments, so rows
// can be added or reordered without affecting one another.
class CredentialRulesTest : public QObject {
    Q_OBJECT

private slots:
    // Blanks around the address are ignored, and an address made of blanks alone counts as
    // missing, not as one without an at sign.
    void email_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<FieldProblem>("expected");
        QTest::newRow("empty") << "" << FieldProblem::emailMissing;
        QTest::newRow("blanks only") << " \t " << FieldProblem::emailMissing;
        QTest::newRow("no at sign") << "user.example.com" << FieldProblem::emailWithoutAt;
        QTest::newRow("ordinary") << "user@example.com" << FieldProblem::none;
        // One at sign is enough: what stands before or after it is not judged, so even "@" gives
        // none.
        QTest::newRow("at sign alone") << "@" << FieldProblem::none;
        QTest::newRow("nothing before") << "@example.com" << FieldProblem::none;
        QTest::newRow("nothing after") << "user@" << FieldProblem::none;
        QTest::newRow("surrounding blanks") << "  user@example.com  " << FieldProblem::none;
        // U+FF20 looks like an at sign but is another character, so the rule must not normalise
        // the text before it searches.
        QTest::newRow("fullwidth at is not at") << QString::fromUtf8("user\uFF20example.com")
                                                << FieldProblem::emailWithoutAt;
    }

    void email()
    {
        QFETCH(QString, email);
        QFETCH(FieldProblem, expected);
        QCOMPARE(checkEmail(email), expected);
    }

    // Signing in asks for length alone, with the limit between five and six characters. An empty
    // password has its own outcome and is not reported as too short.
    void signInPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<FieldProblem>("expected");
        QTest::newRow("empty") << "" << FieldProblem::passwordMissing;
        QTest::newRow("five") << "abcde" << FieldProblem::passwordTooShort;
        QTest::newRow("six") << "abcdef" << FieldProblem::none;
        // The password is taken as typed: blanks count and are not trimmed away.
        QTest::newRow("six blanks") << "      " << FieldProblem::none;
        // Four letters and two blanks make six; trimming would leave four and turn the outcome
        // into passwordTooShort.
        QTest::newRow("blank padded five") << " abcd " << FieldProblem::none;
        QTest::newRow("one blank") << " " << FieldProblem::passwordTooShort;
    }

    void signInPassword()
    {
        QFETCH(QString, password);
        QFETCH(FieldProblem, expected);
        QCOMPARE(checkSignInPassword(password), expected);
    }

    // A complex password needs at least eight units with an ASCII upper case letter, a lower case
    // letter and a digit among them. Each false row breaks one condition and keeps the others,
    // apart from the empty one, so a failure points at the condition that changed.
    void passwordComplexity_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("complex");
        QTest::newRow("eight, all three") << "Abcdefg1" << true;
        QTest::newRow("no upper") << "abcdefg1" << false;
        QTest::newRow("no lower") << "ABCDEFG1" << false;
        QTest::newRow("no digit") << "Abcdefgh" << false;
        QTest::newRow("seven, all three") << "Abcdef1" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("symbols allowed") << "A1b!@#$%" << true;
        QTest::newRow("blanks count") << "A1b     " << true;
        // Accented letters are neither upper nor lower case here, but count toward the length.
        QTest::newRow("accented upper only") << QString::fromUtf8("Çabcdef1") << false;
        QTest::newRow("accented lower only") << QString::fromUtf8("ABCDEFç1") << false;
        // Three ASCII characters supply the three kinds and five accented letters bring the length
        // to eight.
        QTest::newRow("accented fill the length") << QString::fromUtf8("Ab1çşğüö") << true;
        // Unicode classes U+0661 as a digit, so a rule built on QChar::isDigit would wrongly
        // accept this row.
        QTest::newRow("non-ASCII digits") << QString::fromUtf8("Abcdefg\u0661") << false;
        // Length in UTF-16 code units: one emoji is two.
        QTest::newRow("emoji makes eight units") << QString::fromUtf8("Ab1cd\U0001F600x") << true;
        // Four letters and digits, two units for the emoji and one more letter make seven, one
        // short of the limit.
        QTest::newRow("emoji, seven units") << QString::fromUtf8("Ab1c\U0001F600x") << false;
    }

    void passwordComplexity()
    {
        QFETCH(QString, password);
        QFETCH(bool, complex);
        QCOMPARE(isPasswordComplex(password), complex);
    }

    // Registration reports an empty password as missing before it looks at strength. "password"
    // has the eight characters but no upper case letter and no digit, so it is weak.
    void newPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<FieldProblem>("expected");
        QTest::newRow("empty") << "" << FieldProblem::passwordMissing;
        QTest::newRow("weak") << "password" << FieldProblem::passwordTooWeak;
        QTest::newRow("complex") << "Passw0rd" << FieldProblem::none;
    }

    void newPassword()
    {
        QFETCH(QString, password);
        QFETCH(FieldProblem, expected);
        QCOMPARE(checkNewPassword(password), expected);
    }

    // The name is trimmed before it is measured: "  A  " is five characters as typed but one after
    // trimming, below the minimum of two.
    void fullName_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<FieldProblem>("expected");
        QTest::newRow("empty") << "" << FieldProblem::fullNameMissing;
        QTest::newRow("blanks") << "   " << FieldProblem::fullNameMissing;
        QTest::newRow("one letter") << "A" << FieldProblem::fullNameTooShort;
        QTest::newRow("one letter padded") << "  A  " << FieldProblem::fullNameTooShort;
        QTest::newRow("two letters") << "Al" << FieldProblem::none;
        QTest::newRow("full name") << QString::fromUtf8("Ayşe Yılmaz") << FieldProblem::none;
    }

    void fullName()
    {
        QFETCH(QString, fullName);
        QFETCH(FieldProblem, expected);
        QCOMPARE(checkFullName(fullName), expected);
    }

    // Loading switches the button off in both steps. The code matters in the code step alone,
    // where it must hold something other than blanks.
    void submitEnabled_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("codeStep");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("first step, idle") << false << false << "" << true;
        QTest::newRow("first step, loading") << true << false << "" << false;
        QTest::newRow("code step, no code") << false << true << "" << false;
        QTest::newRow("code step, blanks") << false << true << "   " << false;
        // The length of the code is not checked here, so a single digit already enables the
        // button.
        QTest::newRow("code step, one digit") << false << true << "1" << true;
        QTest::newRow("code step, full code") << false << true << "123456" << true;
        QTest::newRow("code step, loading") << true << true << "123456" << false;
    }

    void submitEnabled()
    {
        QFETCH(bool, loading);
        QFETCH(bool, codeStep);
        QFETCH(QString, code);
        QFETCH(bool, enabled);
        QCOMPARE(signInSubmitEnabled(loading, codeStep, code), enabled);
    }

    // The language becomes the first part of the path, and an empty or blank one falls back to en.
    void forgotPasswordAddress_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("address");
        QTest::newRow("russian") << "ru" << "https://svc.example/ru/auth/forgot-password";
        QTest::newRow("turkish") << "tr" << "https://svc.example/tr/auth/forgot-password";
        QTest::newRow("empty") << "" << "https://svc.example/en/auth/forgot-password";
        QTest::newRow("blank") << "  " << "https://svc.example/en/auth/forgot-password";
    }

    void forgotPasswordAddress()
    {
        QFETCH(QString, language);
        QFETCH(QString, address);
        // The qualification is needed: inside the class the plain name finds this slot, which
        // hides the function under test.
        QCOMPARE(morva::forgotPasswordAddress(QStringLiteral("https://svc.example"), language), address);
    }

    // An empty optional means that no code is sent at all, which differs from sending an empty
    // string. Text that is sent loses its outer blanks but keeps its letter case.
    void referralCode_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("sent");
        QTest::newRow("never revealed") << false << "" << std::optional<QString>();
        QTest::newRow("revealed, blank") << true << "   " << std::optional<QString>();
        QTest::newRow("revealed, padded") << true << "  FRIEND-42 " << std::optional<QString>(QStringLiteral("FRIEND-42"));
        QTest::newRow("typed as is") << true << "friend" << std::optional<QString>(QStringLiteral("friend"));
    }

    void referralCode()
    {
        QFETCH(bool, shown);
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, sent);
        QCOMPARE(referralCodeToSend(shown, text), sent);
    }
};

} // namespace morva

// The rules need no window, so the guiless main is enough and the test runs without a display. The
// moc include after it is required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(morva::CredentialRulesTest)
#include "tst_credential_rules.moc"
