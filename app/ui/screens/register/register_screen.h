#pragma once

#include "forms/credential_rules.h"
#include "ui/screens/auth/auth_page.h"

#include <QCoro/QCoroTask>
#include <QPointer>

namespace morva {

class AnimatedBrandMark;
class AuthProvider;
class FilledButton;
class FormTextField;
class LinkButton;
class ReferralField;
class Router;
class SettingsProvider;
class ThemedLabel;
struct ScreenContext;

// "/register": full name, e-mail, password and an optional referral code
// behind a link. Redraws whenever AuthProvider notifies; while it is loading
// every input and link is disabled and the main button spins. No language
// chooser here.
class RegisterScreen : public AuthPage {
    Q_OBJECT

public:
    static constexpr int kMarkSize = 92;
    static constexpr int kMainButtonHeight = 54;

    RegisterScreen(const ScreenContext &context, QWidget *parent = nullptr);

    // Checks the fields and registers; goes to "/home" on success, shows the
    // alert on failure.
    QCoro::Task<void> handleRegister();
    // Shows the referral field in place of its link.
    void buildReferralField();

    FormTextField *fullNameField() const { return m_fullName; }
    FormTextField *emailField() const { return m_email; }
    FormTextField *passwordField() const { return m_password; }
    ReferralField *referral() const { return m_referral; }
    FilledButton *mainButton() const { return m_submit; }
    LinkButton *signInLink() const { return m_signIn; }
    AnimatedBrandMark *brandMark() const { return m_mark; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void redraw();
    void startRegister();
    bool runValidators();

    QPointer<AuthProvider> m_auth;
    QPointer<SettingsProvider> m_settings;
    Router &m_router;

    AnimatedBrandMark *m_mark;
    ThemedLabel *m_subtitle;
    FormTextField *m_fullName;
    FormTextField *m_email;
    FormTextField *m_password;
    ReferralField *m_referral;
    FilledButton *m_submit;
    ThemedLabel *m_haveAccount;
    LinkButton *m_signIn;
    FieldProblem m_fullNameProblem = FieldProblem::none;
    FieldProblem m_emailProblem = FieldProblem::none;
    FieldProblem m_passwordProblem = FieldProblem::none;
};

} // namespace morva
