/*
 * Connects the search field, the server list and the two providers into one screen. A typed text
 * becomes m_query, and _redraw() passes the provider's profiles through the filter into the model,
 * then updates heading, texts and the choice between list and empty text. Provider notifications
 * take the same path, while delay results go straight to the model. The first show queues the
 * first measurement and the subscription load; a picked row starts a switch and leaves for the
 * home screen.
 */
#include "ui/screens/servers/servers_screen.h"

#include "providers/delay_provider.h"
#include "providers/root_scope.h"
#include "providers/vpn_provider.h"
#include "ui/app/locations.h"
#include "ui/app/router.h"
#include "ui/app/screen_table.h"
#include "ui/controls/morva_app_bar.h"
#include "ui/controls/themed_label.h"
#include "ui/screens/servers/servers_freshness.h"
#include "ui/theme/app_colors.h"
#include "ui/l10n/app_localizations.h"
#include "ui/screens/servers/server_delay_cell.h"
#include "ui/screens/servers/server_list_model.h"
#include "ui/screens/servers/server_list_view.h"
#include "ui/screens/servers/server_search_field.h"
#include "ui/screens/servers/servers_empty_state.h"
#include "ui/screens/servers/servers_listing.h"

#include <QAbstractButton>
#include <QEvent>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <qcoro/qcorotask.h>

namespace morva {

namespace {

// The section title's row leaves room above its text, so none is added below the field.
constexpr QMargins kSearchMargins{20, 16, 20, 0};
// These add to kSearchMargins, because the freshness column sits inside that layout: its labels
// start 20 + 4 = 24 pixels from the screen's left edge.
constexpr QMargins kFreshnessMargins{4, 8, 4, 0};
// "Updated 5 min ago" counts whole minutes; a tick twice a minute keeps it true.
constexpr std::chrono::seconds kAgeTick{30};

} // namespace

ServersScreen::ServersScreen(VpnProvider &vpn, DelayProvider &delays, Router &router, QWidget *parent)
    : QWidget(parent)
    , m_vpn(vpn)
    , m_delays(delays)
    , m_router(router)
    , m_bar(new MorvaAppBar(QString(), {}, this))
    , m_search(new ServerSearchField(this))
    , m_updated(new ThemedLabel(TextRole::BodySmall, Qt::AlignLeft | Qt::AlignVCenter, this))
    , m_problem(new ThemedLabel(TextRole::BodySmall, Qt::AlignLeft | Qt::AlignVCenter, this))
    , m_delayNote(new ThemedLabel(TextRole::BodySmall, Qt::AlignLeft | Qt::AlignVCenter, this))
    , m_ageTick(new QTimer(this))
    , m_model(new ServerListModel(this))
    , m_list(new ServerListView(this))
    , m_empty(new ServersEmptyState(this))
    , m_body(new QStackedLayout)
{
    setObjectName(QStringLiteral("serversScreen"));
    m_list->setModel(m_model);
    // The model asks for a delay when it needs one. The callback holds the provider by reference,
    // so the provider must outlive the model.
    m_model->setDelaySource([&delays](const QString &name) { return delays.resultFor(name); });

    auto *searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(kSearchMargins);
    searchRow->addWidget(m_search);
    m_updated->setObjectName(QStringLiteral("serversUpdated"));
    m_updated->setColour(tone::muted());
    m_problem->setObjectName(QStringLiteral("serversProblem"));
    m_problem->setColour(tone::fixed(accent::amber));
    m_problem->setTextInteractionFlags(Qt::NoTextInteraction);
    auto *freshness = new QVBoxLayout;
    freshness->setContentsMargins(kFreshnessMargins);
    freshness->setSpacing(2);
    freshness->addWidget(m_updated);
    freshness->addWidget(m_problem);
    m_delayNote->setObjectName(QStringLiteral("serversDelayNote"));
    m_delayNote->setColour(tone::muted());
    freshness->addWidget(m_delayNote);
    searchRow->addLayout(freshness);
    m_ageTick->setInterval(kAgeTick);
    connect(m_ageTick, &QTimer::timeout, this, &ServersScreen::_redrawFreshness);

    m_body->addWidget(m_list);
    m_body->addWidget(m_empty);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addLayout(searchRow);
    layout->addLayout(m_body, 1);

    // Tab goes from the field to its clear button and then to the list.
    setTabOrder(m_search, m_search->clearButton());
    setTabOrder(m_search->clearButton(), m_list);

    connect(m_search, &QLineEdit::textChanged, this, &ServersScreen::_onSearchChanged);
    connect(m_list, &ServerListView::picked, this, &ServersScreen::_selectAndReturn);
    connect(&m_vpn, &VpnProvider::changed, this, &ServersScreen::_redraw);
    // A single result redraws only the rows of its server; the general state of measuring is
    // handled by the next connection.
    connect(&m_delays, &DelayProvider::measured, m_model, &ServerListModel::delayMeasured);
    connect(&m_delays, &DelayProvider::changed, this, &ServersScreen::_redrawDelayState);

    // Comes last because it fills the texts and, through _redraw(), the rows, which needs the
    // widgets, the model and the delay source in place.
    _retranslate();
}

ServersScreen::ServersScreen(ScreenContext &context, QWidget *parent)
    : ServersScreen(context.scope.get<VpnProvider>(), context.scope.get<DelayProvider>(), context.router, parent)
{
}

QString ServersScreen::sectionTitle() const
{
    return m_model->sectionTitle();
}

QString ServersScreen::emptyStateText() const
{
    return m_empty->text();
}

bool ServersScreen::showsList() const
{
    return m_body->currentWidget() == m_list;
}

QString ServersScreen::updatedText() const
{
    return m_updated->text();
}

QString ServersScreen::problemText() const
{
    return m_problem->text();
}

QString ServersScreen::delayNoteText() const
{
    return m_delayNote->text();
}

// The query is stored first, because _redraw() filters by m_query and not by the field's text.
void ServersScreen::_onSearchChanged(const QString &text)
{
    m_query = serverQuery(text);
    _redraw();
}

// Brings the whole screen in line with the provider and the query. It can be called at any time,
// since the costly filtering is skipped when its inputs are unchanged.
void ServersScreen::_redraw()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const QList<VpnProfile> profiles = m_vpn.profiles();
    // The holder notifies for every change of the connection (each second
    // while connected); the list is filtered again only when it or the query
    // changed. Comparing a list with its own copy costs nothing.
    if (!m_filtered || profiles != m_filteredFrom || m_query != m_filteredQuery) {
        // The first filling does not count as a change: the measurement for opening the screen is
        // started by _afterFirstFrame(). A new query alone does not count either, as the servers
        // are the same.
        const bool listChanged = m_filtered && profiles != m_filteredFrom;
        m_model->setServers(m_filter.rows(profiles, m_query));
        m_filteredFrom = profiles;
        if (listChanged)
            _measureDelays(true);
        m_filteredQuery = m_query;
        m_filtered = true;
    }
    // Outside the condition above, because the selected server can change while the list and the
    // query stay the same.
    m_model->setSelected(m_vpn.selected());

    const qsizetype shown = m_model->servers().size();
    m_model->setSectionTitle(serversSectionTitle(l10n, shown));
    const QString emptyText = serversEmptyStateText(l10n, m_query, m_vpn.errorCode());
    // Notifications come often, so the label is touched only when its text differs.
    if (m_empty->text() != emptyText)
        m_empty->setText(emptyText);
    // The cast gives both branches one pointer type; the two widget classes are unrelated apart
    // from their common base.
    m_body->setCurrentWidget(shown == 0 ? static_cast<QWidget *>(m_empty) : m_list);
    _redrawFreshness();
    _redrawDelayState();
}

// Runs on the delay provider's notifications and at the end of _redraw(), which also brings the
// note into a new language. An empty note is hidden so that it takes no room in the layout.
void ServersScreen::_redrawDelayState()
{
    m_model->setMeasuring(m_delays.measuring());
    const QString note = m_delays.waiting() ? AppLocalizations::of(this).serversDelayWaiting() : QString();
    m_delayNote->setTextIfChanged(note);
    m_delayNote->setVisible(!note.isEmpty());
}

// Asks for delays of all the provider's servers, not just the rows that match the search.
// `listChanged` selects the trigger: a refresh for a different list, otherwise the opening of the
// screen. Before the first show it does nothing, so filling the screen in the constructor starts
// no measurement.
void ServersScreen::_measureDelays(bool listChanged)
{
    // The demo's servers exist only on screen; nothing could answer for them.
    if (!m_firstFrameSeen || m_vpn.demoMode())
        return;
    m_delays.measure(m_vpn.profiles(),
                     listChanged ? DelayProvider::Trigger::refresh : DelayProvider::Trigger::screenOpened);
}

// The age grows without any notification, so this also runs on the timer and whenever the screen
// is shown.
void ServersScreen::_redrawFreshness()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_updated->setTextIfChanged(serversUpdatedText(l10n, m_vpn.listUpdatedAt(), QDateTime::currentDateTime()));
    m_updated->setVisible(!m_updated->text().isEmpty());
    // With an empty list the failure is already the centred text.
    QStringList problems;
    if (!m_vpn.profiles().isEmpty()) {
        if (const QString failure = serversRefreshFailureText(l10n, m_vpn.listFailure()); !failure.isEmpty())
            problems.append(failure);
    }
    // A lost server is reported even when the list is empty. If a refresh failure is present too,
    // it comes first and the two stand on separate lines.
    if (const QString lost = serversLostServerText(l10n, m_vpn.lostServer()); !lost.isEmpty())
        problems.append(lost);
    m_problem->setTextIfChanged(problems.join(QLatin1Char('\n')));
    m_problem->setVisible(!problems.isEmpty());
}

void ServersScreen::_retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_bar->setTitle(l10n.serversTitle());
    m_list->setAccessibleName(l10n.serversTitle());
    m_search->setHint(l10n.serversSearchHint());
    // The callback keeps a reference to this l10n object, which must stay alive until the callback
    // is replaced. A language change sets a new one.
    m_model->setDelayWords([&l10n](const ServerDelay &delay) { return delayText(l10n, delay); });
    _redraw();
}

void ServersScreen::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // No ticks are needed while the screen is hidden; showEvent() starts them again and corrects
    // the age at once.
    m_ageTick->stop();
}

void ServersScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_ageTick->start();
    _redrawFreshness();
    if (m_firstFrameSeen)
        return;
    // Set before the call is queued, because _measureDelays() returns early without it. It also
    // keeps a later show from queuing the work a second time.
    m_firstFrameSeen = true;
    // Showing posts the first frame's update request; a queued call runs after it.
    QMetaObject::invokeMethod(this, &ServersScreen::_afterFirstFrame, Qt::QueuedConnection);
}

// Measures the servers already known, then starts the subscription load. If the load brings a
// different list, _redraw() asks for another measurement with the refresh trigger. The load is
// tied to the provider and not to this screen, so its completion does not depend on the screen
// still being there.
void ServersScreen::_afterFirstFrame()
{
    _measureDelays(false);
    // Not awaited: the list follows the holder's notifications.
    QCoro::connect(m_vpn.loadSubscription(), &m_vpn, [] {});
}

void ServersScreen::_selectAndReturn(const QModelIndex &index)
{
    const std::optional<VpnProfile> profile = m_model->serverAt(index);
    // The title row has no server, so picking it does nothing.
    if (!profile)
        return;
    // Not awaited: the switch goes on while the home screen takes over.
    QCoro::connect(m_vpn.switchTo(*profile), &m_vpn, [] {});
    // Navigation comes last, when the switch has been started and nothing more of this screen is
    // needed.
    m_router.go(QString::fromLatin1(paths::kHome));
}

void ServersScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The new texts end in a _redraw(), which keeps the filtered rows as they are when neither the
    // list nor the query has changed.
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
}

} // namespace morva
