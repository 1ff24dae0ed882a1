#pragma once

// The checks the sign-in and registration forms run before anything is sent,
// and the small decisions around them. Pure functions of their input; the
// screens turn a FieldProblem into a sentence of the active language.

#include <QString>

#include <optional>

namespace morva {

enum class FieldProblem {
    none,
    emailMissing,
    emailWithoutAt,
    passwordMissing,
    passwordTooShort, // sign-in: fewer than 6 characters
    passwordTooWeak,  // registration: isPasswordComplex fails
    fullNameMissing,
    fullNameTooShort,
};

// Blank (after trimming) is missing; anything with an "@" anywhere passes.
FieldProblem checkEmail(const QString &email);
// The password as typed, never trimmed.
FieldProblem checkSignInPassword(const QString &password);
FieldProblem checkNewPassword(const QString &password);
FieldProblem checkFullName(const QString &fullName);

// At least 8 UTF-16 code units with an ASCII upper-case letter, an ASCII
// lower-case letter and an ASCII digit; other characters count toward the
// length only.
bool isPasswordComplex(const QString &password);

// Whether the sign-in button can be pressed: never while a request runs; in
// the code step only once a code (trimmed) has been typed. Empty e-mail and
// password fields do not disable it: the checks above run on the press.
bool signInSubmitEnabled(bool isLoading, bool codeStep, const QString &code);

// The language sent with a registration and put into the password-reset
// address: the setting, or "en" when it is blank.
QString languageOrDefault(const QString &languageCode);

// The password-reset page: base URL, "/", the language, "/auth/forgot-password".
QString forgotPasswordAddress(const QString &serviceBaseUrl, const QString &languageCode);

// The referral code a registration sends: the trimmed text when the field is
// shown and not blank, otherwise none.
std::optional<QString> referralCodeToSend(bool fieldShown, const QString &text);

} // namespace morva
