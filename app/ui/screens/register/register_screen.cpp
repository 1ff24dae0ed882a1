/*
 * Builds the registration form and carries one attempt from the input fields to the router or an
 * alert. Return in the password field and the main button both lead through startRegister() to
 * handleRegister(), which validates, sends the request through AuthProvider and resumes when it
 * answers. AuthProvider's changed signal drives redraw(), which locks or unlocks the inputs, while
 * retranslate() refreshes every text. Found problems are kept as values, so both validation and a
 * language change can turn them into words. The provider pointers are guarded and are tested
 * before use after construction.
 */
#include "ui/screens/register/register_screen.h"

#include "providers/auth_provider.h"
#include "providers/root_scope.h"
#include "providers/settings_provider.h"
#include "ui/app/router.h"
#include "ui/app/screen_table.h"
#include "ui/controls/animated_brand_mark.h"
#include "ui/controls/app_alert.h"
#include "ui/controls/filled_button.h"
#include "ui/controls/form_text_field.h"
#include "ui/controls/link_button.h"
#include "ui/controls/themed_label.h"
#include "ui/formatters/error_messages.h"
#include "ui/l10n/app_localizations.h"
#include "ui/screens/auth/field_problem_text.h"
#include "ui/screens/register/referral_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace morva {

namespace {

constexpr int kMarkToSubtitle = 4;
constexpr int kSubtitleToFields = 28;
constexpr int kBetweenFields = 14;
constexpr int kPasswordToReferral = 12;
constexpr int kReferralToButton = 20;
constexpr int kButtonToBottomLine = 22;

} // namespace

// The labels, fields and buttons made without a parent get one when the rows are added to the
// page's column layout.
RegisterScreen::RegisterScreen(const ScreenContext &context, QWidget *parent)
    : AuthPage(parent)
    , m_auth(&context.scope.get<AuthProvider>())
    , m_settings(&context.scope.get<SettingsProvider>())
    , m_router(context.router)
    , m_mark(new AnimatedBrandMark(kMarkSize, this))
    , m_subtitle(new ThemedLabel(TextRole::BodyMedium))
    , m_fullName(new FormTextField(IconName::PersonOutline))
    , m_email(new FormTextField(IconName::EmailOutline))
    , m_password(new FormTextField(IconName::LockOutline, FormTextField::Kind::password))
    , m_referral(new ReferralField(nullptr))
    , m_submit(new FilledButton(nullptr))
    , m_haveAccount(new ThemedLabel(TextRole::BodyMedium))
    , m_signIn(new LinkButton)
{
    setObjectName(QStringLiteral("RegisterScreen"));

    // Input hints steer an on-screen keyboard only; the typed text is kept.
    QLineEdit *fullName = m_fullName->input();
    fullName->setInputMethodHints(Qt::ImhNoPredictiveText);
    QLineEdit *email = m_email->input();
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
    rows->addWidget(m_fullName);
    rows->addSpacing(kBetweenFields);
    rows->addWidget(m_email);
    rows->addSpacing(kBetweenFields);
    rows->addWidget(m_password);
    rows->addSpacing(kPasswordToReferral);
    rows->addWidget(m_referral);
    rows->addSpacing(kReferralToButton);
    rows->addWidget(m_submit);
    rows->addSpacing(kButtonToBottomLine);
    // The equal stretches on both sides keep the question and its link together in the middle;
    // wrapping is off so that the label stays on one line beside the link.
    auto *bottomLine = new QHBoxLayout;
    bottomLine->setSpacing(0);
    bottomLine->addStretch(1);
    m_haveAccount->setWordWrap(false);
    bottomLine->addWidget(m_haveAccount);
    bottomLine->addWidget(m_signIn);
    bottomLine->addStretch(1);
    rows->addLayout(bottomLine);

    // Return walks down the form: name to e-mail, e-mail to password, and from the password it
    // submits. The referral input is not part of this chain.
    connect(fullName, &QLineEdit::returnPressed, this, [this] { m_email->input()->setFocus(Qt::OtherFocusReason); });
    connect(email, &QLineEdit::returnPressed, this, [this] { m_password->input()->setFocus(Qt::OtherFocusReason); });
    connect(password, &QLineEdit::returnPressed, this, &RegisterScreen::startRegister);
    connect(m_submit, &QAbstractButton::clicked, this, &RegisterScreen::startRegister);
    connect(m_signIn, &LinkButton::clicked, this, [this] {
        // Leaving for the login page is refused while a request runs, in addition to the link
        // being disabled by redraw().
        if (m_auth && !m_auth->isLoading())
            m_router.go(QStringLiteral("/login"));
    });
    // The referral input does not exist before this signal, so the constructor could not place it
    // in the tab order. It now goes between the password's visibility toggle and the main button,
    // where the hidden link stood.
    connect(m_referral, &ReferralField::revealed, this, [this] {
        retranslate();
        setTabOrder(m_password->visibilityToggle(), m_referral->field()->input());
        setTabOrder(m_referral->field()->input(), m_submit);
    });
    connect(m_auth, &AuthProvider::changed, this, &RegisterScreen::redraw);

    // Each call places its second widget right after its first, so the calls have to run from the
    // top of the form to the bottom.
    setTabOrder(fullName, email);
    setTabOrder(email, password);
    setTabOrder(password, m_password->visibilityToggle());
    setTabOrder(m_password->visibilityToggle(), m_referral->link());
    setTabOrder(m_referral->link(), m_submit);
    setTabOrder(m_submit, m_signIn);

    // Both run once by hand, since the language event and the changed signal report only later
    // changes. A provider that is already loading thus shows a locked form from the start.
    retranslate();
    redraw();
}

void RegisterScreen::buildReferralField()
{
    // A call from code does not pass through the disabled link, so the loading state is checked
    // here as well.
    if (m_auth && m_auth->isLoading())
        return;
    m_referral->reveal();
}

void RegisterScreen::changeEvent(QEvent *event)
{
    AuthPage::changeEvent(event);
    // The base class handles the event first; the texts are then set again without touching what
    // the user has typed.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void RegisterScreen::retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_subtitle->setText(l10n.authCreateAccount());
    m_fullName->setHint(l10n.registerFullNameHint());
    m_email->setHint(l10n.authEmailHint());
    m_password->setHint(l10n.authPasswordHint());
    m_referral->setLinkText(l10n.registerReferralLink());
    m_referral->setHint(l10n.registerReferralHint());
    m_submit->setLabel(l10n.authCreateAccount());
    m_haveAccount->setText(l10n.registerHaveAccount());
    m_signIn->setLabel(l10n.registerSignInLink());
    // The stored problems are translated again, not recomputed, so a language change neither
    // reveals new problems nor clears shown ones.
    m_fullName->setProblem(fieldProblemText(l10n, m_fullNameProblem));
    m_email->setProblem(fieldProblemText(l10n, m_emailProblem));
    m_password->setProblem(fieldProblemText(l10n, m_passwordProblem));
}

void RegisterScreen::redraw()
{
    // A provider that is gone counts as not loading, which leaves the form enabled.
    const bool loading = m_auth && m_auth->isLoading();
    m_fullName->setEnabled(!loading);
    m_email->setEnabled(!loading);
    m_password->setEnabled(!loading);
    m_referral->setEnabled(!loading);
    m_signIn->setEnabled(!loading);
    m_submit->setBusy(loading);
    m_submit->setEnabled(!loading);
}

bool RegisterScreen::runValidators()
{
    // All three checks run before the result is formed, so one attempt marks every faulty field
    // instead of stopping at the first. A field that has become valid gets its problem replaced by
    // none in the same pass. The referral code is not checked here.
    m_fullNameProblem = checkFullName(m_fullName->text());
    m_emailProblem = checkEmail(m_email->text());
    m_passwordProblem = checkNewPassword(m_password->text());
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_fullName->setProblem(fieldProblemText(l10n, m_fullNameProblem));
    m_email->setProblem(fieldProblemText(l10n, m_emailProblem));
    m_password->setProblem(fieldProblemText(l10n, m_passwordProblem));
    return m_fullNameProblem == FieldProblem::none && m_emailProblem == FieldProblem::none
        && m_passwordProblem == FieldProblem::none;
}

void RegisterScreen::startRegister()
{
    // The slot cannot await, so the task is handed to QCoro with this screen as context. The empty
    // callback is enough because handleRegister() deals with both outcomes itself.
    QCoro::connect(handleRegister(), this, [] {});
}

QCoro::Task<void> RegisterScreen::handleRegister()
{
    // The validators come first, so problems are shown even when the provider is gone.
    if (!runValidators() || !m_auth)
        co_return;

    const QString language = languageOrDefault(m_settings ? m_settings->language() : QString());
    // Whether the field was opened is passed along with the text, because text() is empty both for
    // an unopened field and for one left blank.
    const std::optional<QString> referral = referralCodeToSend(m_referral->isShown(), m_referral->text());

    // Everything the continuation touches may go while the request runs.
    QPointer<RegisterScreen> self(this);
    // A local guarded pointer lives in the coroutine frame and stays readable after the screen is
    // destroyed, which the member m_auth does not.
    QPointer<AuthProvider> auth = m_auth;
    // Name and e-mail lose their surrounding spaces; the password goes out exactly as typed, since
    // spaces may belong to it.
    const bool registered = co_await auth->registerAccount(m_email->text().trimmed(), m_password->text(),
                                                           m_fullName->text().trimmed(), language, referral);
    // This test must stay ahead of every member access after the await: the coroutine does not
    // keep the screen alive, and error() below needs the provider.
    if (!self || !auth)
        co_return;

    if (registered) {
        m_router.go(QStringLiteral("/home"));
        co_return;
    }
    // Looked up after the await, so the alert uses the language in force now and not the one at
    // the time of the request.
    const AppLocalizations &l10n = AppLocalizations::of(this);
    openAppAlert(this, l10n.registerFailedTitle(), authErrorMessage(l10n, auth->error(), l10n.registerFailedMessage()),
                 l10n.alertOk());
}

} // namespace morva
