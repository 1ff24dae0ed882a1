/*
 * Builds the home screen's widgets once and then keeps them in step with the providers. A change
 * in VpnProvider or AuthProvider runs _rebuild(), which reads the current values and hands them to
 * the widgets. Taps go the other way, as requests to the provider or the router, and what they
 * cause comes back as further changes. Showing the screen queues the first loads. The announcement
 * banner is the one widget made and deleted along the way.
 */
#include "ui/screens/home/home_screen.h"

#include "providers/url_launcher.h"
#include "providers/auth_provider.h"
#include "providers/root_scope.h"
#include "providers/settings_provider.h"
#include "providers/vpn_provider.h"
#include "ui/app/locations.h"
#include "ui/app/router.h"
#include "ui/app/screen_table.h"
#include "ui/controls/height_reveal.h"
#include "ui/controls/morva_app_bar.h"
#include "ui/controls/screen_scroll_area.h"
#include "ui/formatters/quantities.h"
#include "ui/images/image_loader.h"
#include "ui/l10n/app_localizations.h"
#include "ui/screens/home/announcement_banner.h"
#include "ui/screens/home/connect_button.h"
#include "ui/screens/home/connection_look.h"
#include "ui/screens/home/error_banner.h"
#include "ui/screens/home/notifications_button.h"
#include "ui/screens/home/server_card.h"
#include "ui/screens/home/stat_tile.h"
#include "ui/screens/home/status_card.h"
#include "ui/screens/home/status_line.h"
#include "utils/byte_count.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <qcoro/qcorotask.h>

namespace morva {

namespace {

constexpr int kButtonExtraSpace = 8;

// No server stays an empty optional instead of becoming an empty name, so the widgets can choose
// their own wording for it.
std::optional<QString> nameOf(const std::optional<VpnProfile> &server)
{
    if (!server)
        return std::nullopt;
    return server->name;
}

} // namespace

// The providers, the router, the image loader and the launcher are borrowed, not owned, and must
// outlive the screen. The last two are kept to be passed on to each new AnnouncementBanner.
HomeScreen::HomeScreen(ScreenContext &context, QWidget *parent)
    : QWidget(parent)
    , m_vpn(context.scope.get<VpnProvider>())
    , m_auth(context.scope.get<AuthProvider>())
    , m_settings(context.scope.get<SettingsProvider>())
    , m_router(context.router)
    , m_images(&context.scope.get<ImageLoader>())
    , m_opener(&context.scope.get<UrlLauncher>())
{
    setObjectName(QStringLiteral("HomeScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_notifications = new NotificationsButton;
    m_appBar = new MorvaAppBar(QStringLiteral("MorvaVPN"), {m_notifications}, this);
    layout->addWidget(m_appBar);

    m_scroll = screenScrollArea(this);
    layout->addWidget(m_scroll, 1);

    // In the tree before its children are made, so they start in the window's language.
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    m_scroll->setWidget(content);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(kMarginHorizontal, kMarginTop, kMarginHorizontal, kMarginBottom);
    m_column->setSpacing(kSpacing);

    // The banner and the card share one item of the column: the banner's
    // reveal opens the column's spacing along with the banner.
    auto *top = new QWidget(content);
    auto *topRows = new QVBoxLayout(top);
    topRows->setContentsMargins(0, 0, 0, 0);
    // The gap between banner and card is the kSpacing given to HeightReveal; spacing set here
    // would come on top of it.
    topRows->setSpacing(0);
    m_error = new ErrorBanner;
    m_errorReveal = new HeightReveal(m_error, kSpacing, top);
    m_statusCard = new StatusCard(top);
    topRows->addWidget(m_errorReveal);
    topRows->addWidget(m_statusCard);
    m_button = new ConnectButton(content);
    m_statusLine = new StatusLine(content);
    m_serverCard = new ServerCard(content);

    m_statistics = new QWidget(content);
    auto *tiles = new QHBoxLayout(m_statistics);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(kTileSpacing);
    m_upload = new StatTile(
        IconName::ArrowUp, [](const AppLocalizations &l10n) { return l10n.homeTileUpload(); }, m_statistics);
    m_download = new StatTile(
        IconName::ArrowDown, [](const AppLocalizations &l10n) { return l10n.homeTileDownload(); }, m_statistics);
    m_duration = new StatTile(
        IconName::Timer, [](const AppLocalizations &l10n) { return l10n.homeTileDuration(); }, m_statistics);
    for (StatTile *tile : {m_upload, m_download, m_duration})
        tiles->addWidget(tile, 1);
    m_statistics->hide();

    m_column->addWidget(top);
    // Comes in addition to the column's spacing: 16 + 8 = 24 pixels between the status card and
    // the button.
    m_column->addSpacing(kButtonExtraSpace);
    m_column->addWidget(m_button);
    m_column->addWidget(m_statusLine);
    m_column->addWidget(m_serverCard);
    m_column->addWidget(m_statistics);
    // Takes up spare height, so the rows stay together at the top instead of spreading out.
    m_column->addStretch(1);

    connect(m_button, &QAbstractButton::clicked, this, &HomeScreen::_onConnectTap);
    connect(m_serverCard, &QAbstractButton::clicked, this,
            [this] { m_router.go(QString::fromLatin1(paths::kServers)); });
    connect(&m_vpn, &VpnProvider::changed, this, &HomeScreen::_rebuild);
    connect(&m_auth, &AuthProvider::changed, this, &HomeScreen::_rebuild);
    // The providers may have changed before the connections above were made, so the first values
    // are read here. It has to come last, since _rebuild() uses the widgets made above without
    // checking them.
    _rebuild();
}

HomeScreen::~HomeScreen() = default;

// The flag is set when the call is queued, not when it runs, so hiding and showing the screen in
// between queues no second one. Once the loads have started it stays set, and later show events,
// such as those of a restored window, load nothing.
void HomeScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_firstFrameSeen)
        return;
    m_firstFrameSeen = true;
    // Showing posts the first frame's update request; a queued call runs after it.
    QMetaObject::invokeMethod(this, &HomeScreen::_afterFirstFrame, Qt::QueuedConnection);
}

void HomeScreen::_afterFirstFrame()
{
    // Left again before its first frame (the router moved on at once): the
    // loads wait for the screen to be shown again.
    if (!isVisible()) {
        m_firstFrameSeen = false;
        return;
    }
    // Neither is awaited: what they load arrives through the provider's notifications.
    QCoro::connect(m_vpn.loadSubscription(), this, [] {});
    // Trimming serves only to recognise a blank setting: a language of two spaces becomes "tr",
    // while any other value is passed on as it is stored.
    const QString language = m_settings.language();
    QCoro::connect(m_vpn.loadAnnouncement(language.trimmed().isEmpty() ? QStringLiteral("tr") : language), this, [] {});
}

// Decides by the provider's state at the time of the tap, not by the label last drawn. The results
// are dropped, the bool of connect() included, because the outcome shows through the provider's
// state; with `this` as context, no callback runs once the screen is gone.
void HomeScreen::_onConnectTap()
{
    // The button is never disabled; the provider ignores what its state does not allow.
    if (connectTapAction(m_vpn.state()) == ConnectTap::disconnect)
        QCoro::connect(m_vpn.disconnect(), this, [] {});
    else
        QCoro::connect(m_vpn.connect(), this, [](bool) {});
}

// m_announcementShown is the announcement the present banner was made from. Comparing against it
// keeps the same banner through the many notifications that do not concern it, and replaces it
// when the content differs. Both are empty or both are set when this returns.
void HomeScreen::_rebuildAnnouncement()
{
    const std::optional<Announcement> &announcement = m_vpn.announcement();
    if (announcement != m_announcementShown) {
        // Deleting the widget also takes it out of the column, and deleting null does nothing, so
        // the first announcement needs no case of its own.
        delete m_announcement;
        m_announcement = nullptr;
        m_announcementShown = announcement;
        if (announcement) {
            m_announcement = new AnnouncementBanner(*announcement, m_images, m_opener);
            m_column->insertWidget(0, m_announcement);
        }
    }
    // Hidden and not deleted while connected, so the same banner comes back when the connection
    // ends.
    if (m_announcement)
        m_announcement->setVisible(m_vpn.state() != VpnState::connected);
}

// Runs at each notification of either provider, so it has to be cheap and repeatable; ErrorBanner
// and ServerCard, for instance, return at once when their values are unchanged.
void HomeScreen::_rebuild()
{
    const VpnState state = m_vpn.state();
    // The card offers a choice (Automatic when nothing is chosen); the status
    // says which server the connection uses.
    const std::optional<QString> chosen = nameOf(m_vpn.selected());
    const std::optional<QString> server = nameOf(m_vpn.serverInUse());
    const bool connected = state == VpnState::connected;

    _rebuildAnnouncement();

    // The connection's own error says more about what the user just did.
    const std::optional<QString> &error = m_vpn.errorCode() ? m_vpn.errorCode() : m_auth.sessionCheckError();
    // Without an error the code is left alone, so the banner keeps its last sentence while the
    // reveal closes instead of changing to an empty code.
    if (error)
        m_error->setCode(*error);
    m_errorReveal->setOpen(error.has_value());

    // Stays empty without a start time, so that the card can tell no connection from one that has
    // lasted zero seconds.
    std::optional<std::chrono::milliseconds> connectedFor;
    if (m_vpn.connectedAt())
        connectedFor = m_vpn.connectionDuration();
    m_statusCard->setContent(state, server, connectedFor);
    m_button->setState(state);
    m_statusLine->setContent(state, server);
    m_serverCard->setContent(state, chosen);

    // Hidden tiles keep the values of the last connection. These are replaced in the same call
    // that shows the row again, before the event loop gets to paint it.
    m_statistics->setVisible(connected);
    if (connected) {
        m_upload->setValue(formatBytes(m_vpn.uploadBytes()));
        m_download->setValue(formatBytes(m_vpn.downloadBytes()));
        m_duration->setValue(
            formatDuration(std::chrono::duration_cast<std::chrono::microseconds>(m_vpn.connectionDuration())));
    }
}

} // namespace morva
