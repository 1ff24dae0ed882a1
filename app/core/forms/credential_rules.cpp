/*
 * Judges what was typed into a form and derives a few values from it, keeping no state between
 * calls. The checks test for absence before anything else, so an empty field is reported as
 * missing, not as too short, and each check returns a single problem. E-mail and name are trimmed
 * only for the test, so a caller that wants the trimmed text must trim it itself.
 */
#include "forms/credential_rules.h"

namespace morva {

namespace {

constexpr qsizetype kSignInPasswordMinimum = 6;
constexpr qsizetype kNewPasswordMinimum = 8;
constexpr qsizetype kFullNameMinimum = 2;

} // namespace

FieldProblem checkEmail(const QString &email)
{
    if (email.trimmed().isEmpty())
        return FieldProblem::emailMissing;
    if (!email.contains(QLatin1Char('@')))
        return FieldProblem::emailWithoutAt;
    return FieldProblem::none;
}

FieldProblem checkSignInPassword(const QString &password)
{
    if (password.isEmpty())
        return FieldProblem::passwordMissing;
    // Spaces count toward the length, so six spaces pass.
    if (password.size() < kSignInPasswordMinimum)
        return FieldProblem::passwordTooShort;
    return FieldProblem::none;
}

FieldProblem checkNewPassword(const QString &password)
{
    if (password.isEmpty())
        return FieldProblem::passwordMissing;
    // Length has no result of its own here: "Abcdef1", 7 characters, is reported as too weak.
    if (!isPasswordComplex(password))
        return FieldProblem::passwordTooWeak;
    return FieldProblem::none;
}

FieldProblem checkFullName(const QString &fullName)
{
    const QString trimmed = fullName.trimmed();
    if (trimmed.isEmpty())
        return FieldProblem::fullNameMissing;
    if (trimmed.size() < kFullNameMinimum)
        return FieldProblem::fullNameTooShort;
    return FieldProblem::none;
}

bool isPasswordComplex(const QString &password)
{
    if (password.size() < kNewPasswordMinimum)
        return false;
    bool upper = false;
    bool lower = false;
    bool digit = false;
    for (const QChar c : password) {
        const char16_t u = c.unicode();
        // "Éabcdef1" is long enough but fails, as É lies outside A to Z.
        upper = upper || (u >= u'A' && u <= u'Z');
        lower = lower || (u >= u'a' && u <= u'z');
        digit = digit || (u >= u'0' && u <= u'9');
    }
    return upper && lower && digit;
}

bool signInSubmitEnabled(bool isLoading, bool codeStep, const QString &code)
{
    if (isLoading)
        return false;
    if (codeStep && code.trimmed().isEmpty())
        return false;
    return true;
}

QString languageOrDefault(const QString &languageCode)
{
    // Trimming only decides blankness; a code with spaces around it is returned with them.
    return languageCode.trimmed().isEmpty() ? QStringLiteral("en") : languageCode;
}

QString forgotPasswordAddress(const QString &serviceBaseUrl, const QString &languageCode)
{
    // The base URL must not end in a slash, or the address gets two.
    return serviceBaseUrl + QLatin1Char('/') + languageOrDefault(languageCode)
        + QStringLiteral("/auth/forgot-password");
}

std::optional<QString> referralCodeToSend(bool fieldShown, const QString &text)
{
    if (!fieldShown)
        return std::nullopt;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace morva
