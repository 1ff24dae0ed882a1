#pragma once

#include "forms/credential_rules.h"
#include "ui/screens/auth/auth_page.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

namespace morva {

class AnimatedBrandMark;
class AuthProvider;
class FilledButton;
class FormTextField;
class LanguageSwitcher;
class LinkButton;
class Router;
class SettingsProvider;
class ThemedLabel;
class UrlLauncher;
class VpnProvider;
struct ScreenContext;

// "/login": e-mail and password, a second step asking for a verification
// code when the service wants one, the password-reset link, the way to
// registration and the language chooser in the corner. Redraws whenever
// AuthProvider notifies; while it is loading every input and link is
// disabled and the main button spins.
class LoginScreen : public AuthPage {
    Q_OBJECT

public:
    static constexpr int kMarkSize = 118;
    static constexpr int kMainButtonHeight = 54;
    static constexpr int kSwitcherTop = 6;
    static constexpr int kSwitcherRight = 16;
    static constexpr int kCodeLength = 6;

    LoginScreen(const ScreenContext &context, QWidget *parent = nullptr);

    bool codeStep() const { return m_codeStep; }
    bool submitEnabled() const;

    // Checks the fields and signs in; goes to "/home" on success, asks for a
    // code when the service wants one, shows the alert on failure.
    QCoro::Task<void> handleLogin();
    // Opens the password-reset page in the browser; a red notice when it cannot.
    void handleForgotPassword();
    // The floating red notice at the bottom of the window.
    void showError(const QString &text);
    // The alert after a refused sign-in, worded for the service's error `code`.
    void showSignInFailed(const std::optional<QString> &code);
    // The second step, once the service asked for a verification code: the
    // code field appears and takes the focus; e-mail and password stay
    // filled but disabled. There is no way back while the screen lives.
    void enterCodeStep();

    FormTextField *emailField() const { return m_email; }
    FormTextField *passwordField() const { return m_password; }
    // Null until the code step.
    FormTextField *codeField() const { return m_code; }
    LinkButton *forgotPasswordButton() const { return m_forgot; }
    FilledButton *mainButton() const { return m_submit; }
    LinkButton *createAccountLink() const { return m_createAccount; }
    LanguageSwitcher *languageSwitcher() const { return m_switcher; }
    AnimatedBrandMark *brandMark() const { return m_mark; }

protected:
    void changeEvent(QEvent *event) override;
    void placeCornerWidgets() override;

private:
    void retranslate();
    void redraw();
    void startLogin();
    void runValidators();

    QPointer<AuthProvider> m_auth;
    QPointer<VpnProvider> m_vpn;
    QPointer<SettingsProvider> m_settings;
    Router &m_router;
    UrlLauncher &m_launcher;

    AnimatedBrandMark *m_mark;
    ThemedLabel *m_subtitle;
    FormTextField *m_email;
    FormTextField *m_password;
    FormTextField *m_code = nullptr;
    LinkButton *m_forgot;
    FilledButton *m_submit;
    ThemedLabel *m_noAccount;
    LinkButton *m_createAccount;
    LanguageSwitcher *m_switcher;
    bool m_codeStep = false;
    FieldProblem m_emailProblem = FieldProblem::none;
    FieldProblem m_passwordProblem = FieldProblem::none;
};

} // namespace morva
