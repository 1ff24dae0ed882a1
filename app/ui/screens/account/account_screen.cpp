/*
 * Builds the account page once and then keeps it current: retranslate sets the fixed texts, and
 * redraw fills in the values that accountValues derives from the user, the subscription and the
 * clock. A change signal of either provider leads to redraw. The buttons start coroutines for the
 * web pages and for logging out, while a shortcut or a wheel pull at the top of the list starts a
 * refresh. The page can disappear while a coroutine waits, so each holds a QPointer to it and
 * checks that before touching members again.
 */
#include "ui/screens/account/account_screen.h"

#include "providers/auth_provider.h"
#include "providers/root_scope.h"
#include "providers/url_launcher.h"
#include "providers/vpn_provider.h"
#include "providers/web_account_page.h"
#include "ui/animation/motion.h"
#include "ui/app/locations.h"
#include "ui/app/router.h"
#include "ui/app/screen_table.h"
#include "ui/controls/diamond_icon.h"
#include "ui/controls/filled_button.h"
#include "ui/controls/hairline.h"
#include "ui/controls/morva_app_bar.h"
#include "ui/controls/notice_bar.h"
#include "ui/controls/screen_scroll_area.h"
#include "ui/controls/themed_label.h"
#include "ui/images/image_loader.h"
#include "ui/l10n/app_localizations.h"
#include "ui/screens/account/account_button.h"
#include "ui/screens/account/account_parts.h"
#include "ui/screens/account/logout_card.h"
#include "ui/screens/account/refresh_indicator.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/theme_context.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace morva {

namespace {

constexpr int kListSide = 20;
constexpr int kListTop = 8;
constexpr int kListBottom = 40;
constexpr int kAvatarToText = 16;
constexpr int kNameToEmail = 3;
constexpr int kHeaderToPlan = 28;
constexpr int kDiamondSize = 46;
constexpr int kDiamondToText = 14;
constexpr int kPlanToState = 4;
constexpr int kRowToHairline = 16;
constexpr int kHairlineToInfo = 14;
constexpr int kPlanToTraffic = 14;
constexpr int kRowToBar = 16;
constexpr int kPanelsToButtons = 32;
constexpr int kButtonHeight = 54;
constexpr int kButtonGap = 12;
// Gap between the top of the viewport and the indicator while it spins.
constexpr int kIndicatorRest = 16;

// The Refresh keys of the platform, and F5 and Ctrl+R wherever the platform names others.
QList<QKeySequence> refreshKeys()
{
    // The platform's own keys come first; F5 and Ctrl+R are appended only where missing, so the
    // shortcut holds no sequence twice.
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Refresh);
    for (const QKeySequence &key : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)})
        if (!keys.contains(key))
            keys.append(key);
    return keys;
}

} // namespace

AccountScreen::AccountScreen(ScreenContext &context, QWidget *parent, AccountScreenOptions options)
    : QWidget(parent)
    , m_auth(context.scope.get<AuthProvider>())
    , m_vpn(context.scope.get<VpnProvider>())
    , m_images(context.scope.get<ImageLoader>())
    , m_launcher(context.scope.get<UrlLauncher>())
    , m_router(context.router)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("AccountScreen"));
    // A clock given in the options is kept. The default reads the time at each call, so every
    // redraw works with the current moment.
    if (!m_options.now)
        m_options.now = [] { return QDateTime::currentDateTime(); };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new MorvaAppBar(QString(), {}, this);
    layout->addWidget(m_appBar);

    m_list = screenScrollArea(this);
    // The filter sees wheel events before the scroll area acts on them, which lets a pull at the
    // top take them over.
    m_list->viewport()->installEventFilter(this);
    layout->addWidget(m_list, 1);

    // Has no parent yet: setWidget below hands it to the scroll area, and its layout adopts the
    // parentless widgets that the build functions return.
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kListSide, kListTop, kListSide, kListBottom);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addSpacing(kHeaderToPlan);
    column->addWidget(buildPlanPanel());
    column->addSpacing(kPlanToTraffic);
    column->addWidget(buildTrafficPanel());
    column->addSpacing(kPanelsToButtons);

    m_upgrade = new FilledButton(content);
    m_upgrade->setIcon(IconName::ArrowTopRight);
    m_upgrade->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_upgrade->setFixedHeight(kButtonHeight);
    m_changePassword = new AccountButton(AccountButton::Look::outlined, IconName::LockOutline, kButtonHeight, content);
    m_logOut = new AccountButton(AccountButton::Look::outlinedDanger, IconName::Logout, kButtonHeight, content);
    column->addWidget(m_upgrade);
    column->addSpacing(kButtonGap);
    column->addWidget(m_changePassword);
    column->addSpacing(kButtonGap);
    column->addWidget(m_logOut);
    column->addStretch(1);
    m_list->setWidget(content);

    // The task runs on by itself. The callback is empty because openWeb reports a failure on its
    // own.
    connect(m_upgrade, &QAbstractButton::clicked, this,
            [this] { QCoro::connect(openWeb(QStringLiteral("subscription")), this, [] {}); });
    connect(m_changePassword, &QAbstractButton::clicked, this,
            [this] { QCoro::connect(openWeb(QStringLiteral("account")), this, [] {}); });
    connect(m_logOut, &QAbstractButton::clicked, this, [this] { QCoro::connect(handleLogout(), this, [] {}); });

    // A child of the viewport, not of the content, so it does not scroll with the list. It is
    // created after setWidget and therefore stacks above the content.
    m_indicator = new RefreshIndicator(m_list->viewport());

    m_refreshKeys = new QShortcut(this);
    m_refreshKeys->setKeys(refreshKeys());
    connect(m_refreshKeys, &QShortcut::activated, this, &AccountScreen::startRefresh);

    connect(&m_auth, &AuthProvider::changed, this, &AccountScreen::redraw);
    connect(&m_vpn, &VpnProvider::changed, this, &AccountScreen::redraw);
    // Has to come last: it writes to the labels and buttons created above and ends in redraw,
    // which fills in the values for the first time.
    retranslate();
}

AccountScreen::~AccountScreen() = default;

QWidget *AccountScreen::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kAvatarToText);
    m_avatar = new AvatarSquare(m_images, header);
    row->addWidget(m_avatar);

    auto *text = new QVBoxLayout;
    text->setSpacing(0);
    m_name = new ThemedLabel(TextRole::TitleLarge, tone::ofRole(TextRole::TitleLarge), header);
    m_email = new ThemedLabel(TextRole::BodyMedium, tone::ofRole(TextRole::BodyMedium), header);
    // Equal stretches above and below keep name and email centred beside the avatar.
    text->addStretch(1);
    text->addWidget(m_name);
    text->addSpacing(kNameToEmail);
    text->addWidget(m_email);
    text->addStretch(1);
    row->addLayout(text, 1);
    return header;
}

QWidget *AccountScreen::buildPlanPanel()
{
    auto *panel = new AccountPanel;
    auto *column = new QVBoxLayout(panel);
    // The panel's own contents margins already hold the padding; margins of the layout would be
    // added to them.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *row = new QHBoxLayout;
    row->setSpacing(kDiamondToText);
    row->addWidget(new DiamondIcon(IconName::ShieldOutline, kDiamondSize, panel));
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    m_plan = new ThemedLabel(TextRole::PlanName, tone::primary(), panel);
    m_state = new ThemedLabel(TextRole::Overline, tone::muted(), panel);
    names->addStretch(1);
    names->addWidget(m_plan);
    names->addSpacing(kPlanToState);
    names->addWidget(m_state);
    names->addStretch(1);
    row->addLayout(names, 1);
    column->addLayout(row);

    column->addSpacing(kRowToHairline);
    column->addWidget(new Hairline(0, 1, panel));
    column->addSpacing(kHairlineToInfo);

    auto *info = new QHBoxLayout;
    info->setSpacing(12);
    m_endDateLabel = new ThemedLabel(TextRole::Caption, tone::muted(), panel);
    m_endDate = new ThemedLabel(TextRole::CaptionStrong, tone::primary(), panel);
    m_endDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The caption takes all spare width, so the date keeps its natural width at the right edge.
    info->addWidget(m_endDateLabel, 1);
    info->addWidget(m_endDate);
    column->addLayout(info);
    return panel;
}

QWidget *AccountScreen::buildTrafficPanel()
{
    auto *panel = new AccountPanel;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *row = new QHBoxLayout;
    row->setSpacing(kDiamondToText);
    row->addWidget(new DiamondIcon(IconName::SwapVertical, kDiamondSize, panel));
    m_bandwidthLabel = new ThemedLabel(TextRole::CardTitle, tone::primary(), panel);
    m_bandwidth = new ThemedLabel(TextRole::CaptionStrong, tone::fixed(accent::violet), panel);
    m_bandwidth->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_bandwidthLabel, 1);
    row->addWidget(m_bandwidth);
    column->addLayout(row);

    column->addSpacing(kRowToBar);
    m_usage = new UsageBar(panel);
    column->addWidget(m_usage);
    return panel;
}

void AccountScreen::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_appBar->setTitle(texts.accountTitle());
    m_endDateLabel->setTextIfChanged(texts.accountEndDate());
    m_bandwidthLabel->setTextIfChanged(texts.accountBandwidth());
    m_upgrade->setLabel(texts.accountUpgradePlan());
    m_changePassword->setLabel(texts.accountChangePassword());
    m_logOut->setLabel(texts.accountLogOut());
    // The values contain translated words too, so they are derived again in the new language.
    redraw();
}

// Runs on every change of either provider, whatever changed. The avatar and the usage bar return
// early on equal values, so an unrelated change neither restarts a picture load nor repaints the
// bar.
void AccountScreen::redraw()
{
    m_values = accountValues(m_auth.user(), m_vpn.subscriptionInfo(), m_options.now(), AppLocalizations::of(this));
    m_avatar->setContent(m_values.avatar);
    m_name->setTextIfChanged(m_values.name);
    m_email->setTextIfChanged(m_values.email);
    m_plan->setTextIfChanged(m_values.plan);
    m_state->setTextIfChanged(m_values.stateWord);
    // The colour is touched only when the remembered flag differs: green for an active plan,
    // otherwise the muted tone the label was built with.
    if (m_stateShownActive != m_values.active) {
        m_stateShownActive = m_values.active;
        m_state->setColour(m_values.active ? tone::fixed(accent::green) : tone::muted());
    }
    m_endDate->setTextIfChanged(m_values.endDate);
    m_bandwidth->setTextIfChanged(m_values.bandwidth);
    m_usage->setUsage(m_values.fraction, m_values.barColor);
}

void AccountScreen::changeEvent(QEvent *event)
{
    // setActiveLocalizations sends this event when the language changes, and the texts held by the
    // labels have to be fetched anew.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void AccountScreen::hideEvent(QHideEvent *event)
{
    // A half-made pull must not reappear when the page is shown again, so the pending call and the
    // gesture are dropped. During a refresh the indicator is left alone, because refresh() stops
    // it when the load ends.
    m_pullRest.reset();
    m_pull.cancel();
    if (!m_refreshing)
        m_indicator->setPull(0);
    QWidget::hideEvent(event);
}

// Asks isHidden of this widget and its parents, stopping short of the window. isVisible would not
// do, as it is also false for a shown page in a hidden window.
bool AccountScreen::isStillShown() const
{
    // A screen the router replaced is hidden before it goes; a window hidden
    // to the tray still holds a shown screen.
    for (const QWidget *widget = this; widget != nullptr && !widget->isWindow(); widget = widget->parentWidget())
        if (widget->isHidden())
            return false;
    return true;
}

// The target is taken by value so that it survives in the coroutine after the click handler has
// returned.
QCoro::Task<> AccountScreen::openWeb(QString target)
{
    QPointer<AccountScreen> self(this);
    const bool opened = co_await openWebAccountPage(m_auth, m_launcher, std::move(target));
    // Success needs no message, and without the page there is nowhere to show one.
    if (opened || !self)
        co_return;
    NoticeBar::show(self, AppLocalizations::of(self).linkOpenFailed());
}

QCoro::Task<> AccountScreen::handleLogout()
{
    QPointer<AccountScreen> self(this);
    // Copied out of the page, so that the calls further down do not have to read them through
    // `this`.
    AuthProvider &auth = m_auth;
    VpnProvider &vpn = m_vpn;

    const std::optional<bool> answer = co_await askToLogOut(this);
    // The page may have been destroyed or replaced while the question was open; an answer that
    // comes after that is not acted on.
    if (!self || !self->isStillShown())
        co_return;
    // An empty optional also differs from true, so a question left without an answer logs nobody
    // out.
    if (answer != true)
        co_return;

    // The simulated tunnel ends before the account it belongs to.
    vpn.setDemoMode(false);
    co_await auth.logout();
    // Checked again after the second wait: if another screen has taken over meanwhile, going to
    // the login page would override it.
    if (!self || !self->isStillShown())
        co_return;
    self->m_router.go(QString::fromLatin1(paths::kLogin));
}

void AccountScreen::startRefresh()
{
    QCoro::connect(refresh(), this, [] {});
}

// The key and the wheel pull both end here. The flag is set before the first wait, so a second
// start during a load returns at once and leaves the running one to finish.
QCoro::Task<> AccountScreen::refresh()
{
    if (m_refreshing)
        co_return;
    m_refreshing = true;
    // A pull still pending must not move the indicator once it spins, so the rest call and the
    // gesture are cleared first.
    m_pullRest.reset();
    m_pull.cancel();
    m_indicator->startSpinning();
    // Spinning counts as full progress, which puts the indicator at its resting place even when a
    // key started the refresh and nothing was pulled.
    placeIndicator();

    QPointer<AccountScreen> self(this);
    VpnProvider &vpn = m_vpn;
    co_await vpn.loadSubscription();
    // If the page was destroyed during the load, the flag and the indicator went with it, so
    // nothing is left to reset.
    if (!self)
        co_return;
    m_refreshing = false;
    m_indicator->stopSpinning();
}

bool AccountScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The result of onWheel decides who gets the event: true consumes it for the pull, false lets
    // the list scroll.
    if (watched == m_list->viewport() && event->type() == QEvent::Wheel)
        return onWheel(static_cast<QWheelEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

bool AccountScreen::onWheel(QWheelEvent *event)
{
    // While a refresh runs, the wheel just scrolls.
    if (m_refreshing)
        return false;
    // Touchpads that report pixels are taken at their word. A wheel reports angles with 120 to a
    // notch, so a delta of 60 counts as half of kPixelsPerNotch.
    const double delta = !event->pixelDelta().isNull() ? event->pixelDelta().y()
                                                       : event->angleDelta().y() / 120.0 * PullGesture::kPixelsPerNotch;
    const QScrollBar *bar = m_list->verticalScrollBar();
    const bool atTop = bar->value() <= bar->minimum();

    // The gesture learns whether the list is at its top, as well as the distance and the scroll
    // phase; its outcome alone decides whether the event is consumed.
    switch (m_pull.feed(delta, atTop, event->phase())) {
    case PullGesture::Outcome::passOn: return false;
    case PullGesture::Outcome::pulling:
        showPull();
        // A wheel has no end of gesture: resting lets a short pull go.
        if (event->phase() == Qt::NoScrollPhase) {
            // Each further notch puts a fresh call in place of the earlier one, so the wait counts
            // from the last notch. When it fires, the gesture is cancelled and the indicator moves
            // to the progress that remains.
            m_pullRest = motion(this).scheduler().callAfter(kPullRest, [this] {
                m_pullRest.reset();
                m_pull.cancel();
                showPull();
            });
        }
        return true;
    // The gesture ended without triggering: no refresh starts, and the indicator follows the
    // progress the gesture now reports.
    case PullGesture::Outcome::released:
        m_pullRest.reset();
        showPull();
        return true;
    // startRefresh drops the pending rest call and cancels the gesture, so neither is done here.
    case PullGesture::Outcome::triggered: startRefresh(); return true;
    }
    return false;
}

void AccountScreen::showPull()
{
    m_indicator->setPull(m_pull.progress());
    placeIndicator();
}

void AccountScreen::placeIndicator()
{
    const QWidget *viewport = m_list->viewport();
    const double progress = m_indicator->isSpinning() ? 1.0 : m_indicator->pull();
    const int size = RefreshIndicator::kSize;
    // Progress 0 puts the indicator just above the viewport and 1 puts it kIndicatorRest below the
    // top edge. With a size of 40 that would be -40 and 16, and -12 at one half.
    const int top = int(-size + progress * (size + kIndicatorRest));
    m_indicator->move((viewport->width() - size) / 2, top);
}

} // namespace morva
