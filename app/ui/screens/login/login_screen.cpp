/*
 * Builds the sign-in form and runs the sign-in request as a coroutine. Both the button and Enter
 * in the password field lead through startLogin to handleLogin, which validates, awaits
 * AuthProvider and then goes home, adds the code field or shows an alert. With the code field
 * present, the same path sends the code along with the e-mail and password. Texts are set in
 * retranslate and enabled states in redraw, so either can run again at any time after
 * construction. The providers are held in QPointers and tested before use, as they may go before
 * the screen does.
 */
#include "ui/screens/login/login_screen.h"

#include "providers/auth_provider.h"
#include "providers/root_scope.h"
#include "providers/settings_provider.h"
#include "providers/url_launcher.h"
#include "providers/vpn_provider.h"
#include "ui/app/router.h"
#include "ui/app/screen_table.h"
#include "ui/controls/animated_brand_mark.h"
#include "ui/controls/app_alert.h"
#include "ui/controls/filled_button.h"
#include "ui/controls/form_text_field.h"
#include "ui/controls/language_switcher.h"
#include "ui/controls/link_button.h"
#include "ui/controls/notice_bar.h"
#include "ui/controls/themed_label.h"
#include "ui/formatters/error_messages.h"
#include "ui/l10n/app_localizations.h"
#include "ui/screens/auth/field_problem_text.h"
#include "ui/theme/theme_selectors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

namespace morva {

namespace {

constexpr int kMarkToSubtitle = 4;
constexpr int kSubtitleToFields = 32;
constexpr int kBetweenFields = 14;
constexpr int kFieldsToForgot = 4;
constexpr int kForgotToButton = 8;
constexpr int kButtonToBottomLine = 22;

} // namespace

// Members are initialised in the order the class declares them, so m_settings is already set when
// the language switcher takes a reference to it. Keep it declared first.
LoginScreen::LoginScreen(const ScreenContext &context, QWidget *parent)
    : AuthPage(parent)
    , m_auth(&context.scope.get<AuthProvider>())
    , m_vpn(&context.scope.get<VpnProvider>())
    , m_settings(&context.scope.get<SettingsProvider>())
    , m_router(context.router)
    , m_launcher(context.scope.get<UrlLauncher>())
    , m_mark(new AnimatedBrandMark(kMarkSize, this))
    , m_subtitle(new ThemedLabel(TextRole::BodyMedium))
    , m_email(new FormTextField(IconName::EmailOutline))
    , m_password(new FormTextField(IconName::LockOutline, FormTextField::Kind::password))
    , m_forgot(new LinkButton(nullptr, LinkButton::Look::text))
    , m_submit(new FilledButton(nullptr))
    , m_noAccount(new ThemedLabel(TextRole::BodyMedium))
    , m_createAccount(new LinkButton)
    , m_switcher(new LanguageSwitcher(*m_settings, layer()))
{
    setObjectName(QStringLiteral("LoginScreen"));

    QLineEdit *email = m_email->input();
    // Input hints only shape on-screen keyboards and input methods; the address itself is checked
    // in runValidators().
    email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    QLineEdit *password = m_password->input();
    password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoAutoUppercase
                                  | Qt::ImhNoPredictiveText);

    m_submit->setFixedHeight(kMainButtonHeight);

    QVBoxLayout *rows = column();
    rows->addWidget(m_mark, 0, Qt::AlignHCenter);
    rows->addSpacing(kMarkToSubtitle);
    rows->addWidget(m_subtitle);
    rows->addSpacing(kSubtitleToFields);
    rows->addWidget(m_email);
    rows->addSpacing(kBetweenFields);
    rows->addWidget(m_password);
    rows->addSpacing(kFieldsToForgot);
    rows->addWidget(m_forgot, 0, Qt::AlignRight);
    rows->addSpacing(kForgotToButton);
    rows->addWidget(m_submit);
    rows->addSpacing(kButtonToBottomLine);
    auto *bottomLine = new QHBoxLayout;
    bottomLine->setSpacing(0);
    // Equal stretches on both sides keep the question and its link together in the middle.
    bottomLine->addStretch(1);
    m_noAccount->setWordWrap(false);
    bottomLine->addWidget(m_noAccount);
    bottomLine->addWidget(m_createAccount);
    bottomLine->addStretch(1);
    rows->addLayout(bottomLine);

    // Enter in the e-mail field moves on; in the password field it signs in.
    connect(email, &QLineEdit::returnPressed, this, [this] { m_password->input()->setFocus(Qt::OtherFocusReason); });
    connect(password, &QLineEdit::returnPressed, this, &LoginScreen::startLogin);
    connect(m_submit, &QAbstractButton::clicked, this, &LoginScreen::startLogin);
    connect(m_forgot, &QAbstractButton::clicked, this, &LoginScreen::handleForgotPassword);
    connect(m_createAccount, &LinkButton::clicked, this, [this] {
        if (m_auth && !m_auth->isLoading())
            m_router.go(QStringLiteral("/register"));
    });
    connect(m_auth, &AuthProvider::changed, this, &LoginScreen::redraw);

    // The corner chooser sits outside the column, so it comes first in the
    // tab chain by placement: it is the top-most control on the page.
    setTabOrder(m_switcher, email);
    // Each call places its second widget right after its first, so the chain is built from the
    // front, one pair at a time.
    setTabOrder(email, password);
    setTabOrder(password, m_password->visibilityToggle());
    setTabOrder(m_password->visibilityToggle(), m_forgot);
    setTabOrder(m_forgot, m_submit);
    setTabOrder(m_submit, m_createAccount);

    // The switcher is positioned by hand rather than by the column, and is raised so that its
    // siblings do not cover it.
    m_switcher->raise();
    retranslate();
    redraw();
}

bool LoginScreen::submitEnabled() const
{
    const bool loading = m_auth && m_auth->isLoading();
    // A provider that is gone counts as not loading, and before the code step the code is passed
    // as empty text.
    return signInSubmitEnabled(loading, m_codeStep, m_code != nullptr ? m_code->text() : QString());
}

void LoginScreen::placeCornerWidgets()
{
    const QSize size = m_switcher->sizeHint();
    // Measured from the right edge: on a page 400 wide, a switcher of 90 starts at 400 - 16 - 90 =
    // 294.
    m_switcher->setGeometry(width() - kSwitcherRight - size.width(), kSwitcherTop, size.width(), size.height());
}

void LoginScreen::changeEvent(QEvent *event)
{
    AuthPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void LoginScreen::retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_subtitle->setText(l10n.loginSubtitle());
    m_email->setHint(l10n.authEmailHint());
    m_password->setHint(l10n.authPasswordHint());
    if (m_code != nullptr)
        m_code->setHint(l10n.loginCodeHint());
    m_forgot->setText(l10n.loginForgotPassword());
    m_forgot->setAccessibleName(l10n.loginForgotPassword());
    m_submit->setLabel(m_codeStep ? l10n.loginVerifyButton() : l10n.loginButton());
    m_noAccount->setText(l10n.loginNoAccount());
    m_createAccount->setLabel(l10n.authCreateAccount());
    // Problems are kept as FieldProblem values, not as text, so a message already on show can be
    // reworded in the new language.
    m_email->setProblem(fieldProblemText(l10n, m_emailProblem));
    m_password->setProblem(fieldProblemText(l10n, m_passwordProblem));
    // The switcher's size hint may differ after a language change, and its place depends on that
    // width.
    placeCornerWidgets();
}

void LoginScreen::redraw()
{
    const bool loading = m_auth && m_auth->isLoading();
    // During the code step both fields stay locked even when nothing is loading, so the code goes
    // out with the e-mail and password that led to it.
    m_email->setEnabled(!loading && !m_codeStep);
    m_password->setEnabled(!loading && !m_codeStep);
    if (m_code != nullptr)
        m_code->setEnabled(!loading);
    m_forgot->setEnabled(!loading);
    m_createAccount->setEnabled(!loading);
    m_submit->setBusy(loading);
    m_submit->setEnabled(submitEnabled());
}

void LoginScreen::enterCodeStep()
{
    // A repeated request for a code must not insert a second field.
    if (m_codeStep)
        return;
    m_codeStep = true;
    m_code = new FormTextField(IconName::Pin);
    QLineEdit *code = m_code->input();
    code->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText);
    code->setMaxLength(kCodeLength);
    // The digit hint does not stop other characters, but the validator does. Its pattern also
    // accepts empty text, so the field can be cleared. The input owns it as its parent.
    code->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), code));
    // Whether the button is enabled depends on the code's text, so it is worked out again at each
    // edit.
    connect(code, &QLineEdit::textChanged, this, &LoginScreen::redraw);
    connect(code, &QLineEdit::returnPressed, this, [this] {
        // Enter does not pass through the button, so its condition is tested here as well.
        if (submitEnabled())
            startLogin();
    });

    QVBoxLayout *rows = column();
    // If the password sits at index 6, the new gap goes in at 7 and the code field at 8, while the
    // old gap before the reset link moves on to 9.
    const int afterPassword = rows->indexOf(m_password) + 1;
    rows->insertSpacing(afterPassword, kBetweenFields);
    rows->insertWidget(afterPassword + 1, m_code);
    setTabOrder(m_password->visibilityToggle(), code);
    setTabOrder(code, m_forgot);

    // Only now do m_code and m_codeStep both hold, so this gives the new field its hint and the
    // button its second label. Focus comes last, after redraw() has settled whether the field is
    // enabled, as a disabled widget cannot take it.
    retranslate();
    redraw();
    code->setFocus(Qt::OtherFocusReason);
}

void LoginScreen::runValidators()
{
    // Both checks run before either result is used, so two faulty fields are marked at once.
    m_emailProblem = checkEmail(m_email->text());
    m_passwordProblem = checkSignInPassword(m_password->text());
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_email->setProblem(fieldProblemText(l10n, m_emailProblem));
    m_password->setProblem(fieldProblemText(l10n, m_passwordProblem));
}

void LoginScreen::startLogin()
{
    // Lets plain signals start the coroutine; the outcome is handled inside handleLogin(), which
    // leaves the callback nothing to do.
    QCoro::connect(handleLogin(), this, [] {});
}

QCoro::Task<void> LoginScreen::handleLogin()
{
    runValidators();
    if (m_emailProblem != FieldProblem::none || m_passwordProblem != FieldProblem::none)
        co_return;
    if (!m_auth)
        co_return;

    // Copied into locals, which live in the coroutine's frame while it is suspended. The e-mail is
    // trimmed, but the password is sent exactly as typed, since spaces may belong to it. `code`
    // stays unset in the first step.
    const QString email = m_email->text().trimmed();
    const QString password = m_password->text();
    std::optional<QString> code;
    if (m_codeStep)
        code = m_code->text().trimmed();

    // Everything the continuation touches may go while the request runs.
    QPointer<LoginScreen> self(this);
    QPointer<AuthProvider> auth = m_auth;
    const LoginResult result = co_await auth->login(email, password, code);
    // No member may be touched before this test, because the screen may have been destroyed during
    // the wait. The provider is tested too, as its demo flag and error are read below.
    if (!self || !auth)
        co_return;

    switch (result) {
    case LoginResult::success:
        // The demo mode is set before navigating, so the home screen opens with it in place.
        // Nothing touches this screen after go().
        if (m_vpn)
            m_vpn->setDemoMode(auth->isDemo());
        m_router.go(QStringLiteral("/home"));
        co_return;
    case LoginResult::requires2fa: enterCodeStep(); co_return;
    case LoginResult::failure: showSignInFailed(auth->error()); co_return;
    }
}

void LoginScreen::showSignInFailed(const std::optional<QString> &code)
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    openAppAlert(this, l10n.loginFailedTitle(), authErrorMessage(l10n, code), l10n.alertOk());
}

void LoginScreen::handleForgotPassword()
{
    if (m_auth && m_auth->isLoading())
        return;
    const QString language = m_settings ? m_settings->language() : QString();
    const QString baseUrl = m_auth ? m_auth->serviceBaseUrl() : QString();
    const QUrl address(forgotPasswordAddress(baseUrl, language));
    bool opened = false;
    // A thrown error and a plain false end in the same notice. Catching it here also keeps it from
    // leaving a slot, which Qt does not support.
    try {
        opened = m_launcher.open(address);
    } catch (const std::exception &) {
        opened = false;
    }
    if (!opened)
        showError(AppLocalizations::of(this).linkOpenFailed());
}

void LoginScreen::showError(const QString &text)
{
    showErrorNotice(this, text);
}

} // namespace morva
