#pragma once

#include "models/vpn_profile.h"
#include "ui/screens/servers/servers_listing.h"

#include <QList>
#include <QTimer>
#include <QWidget>

class QStackedLayout;

namespace morva {

class DelayProvider;
class MorvaAppBar;
class Router;
class ServerListModel;
class ServerListView;
class ServerSearchField;
class ThemedLabel;
class VpnProvider;
struct ScreenContext;
class ServersEmptyState;

// The servers screen at "/servers": the top bar, a search field, and either
// the list of the subscription's servers narrowed by the search text or a
// centred text when no server is shown. Picking a server switches to it and
// returns to the home screen. Each time the screen is built it starts with an
// empty search and refreshes the subscription after its first frame. Each row
// shows the server's delay; opening the screen measures them (at most once a
// minute), and so does a refresh that brings a different list.
class ServersScreen : public QWidget {
    Q_OBJECT

public:
    ServersScreen(VpnProvider &vpn, DelayProvider &delays, Router &router, QWidget *parent = nullptr);
    // Reads VpnProvider and DelayProvider from the context's scope.
    ServersScreen(ScreenContext &context, QWidget *parent);

    // The search text in lower case.
    const QString &query() const { return m_query; }
    // The heading above the rows, and the text shown instead of the list.
    QString sectionTitle() const;
    QString emptyStateText() const;
    // True while the list (not the empty-state text) is shown.
    bool showsList() const;
    // How old the list is, and what went wrong with it (empty when nothing did).
    QString updatedText() const;
    QString problemText() const;
    // Says that delays wait for the tunnel to go down; empty otherwise.
    QString delayNoteText() const;

    ServerSearchField *searchField() const { return m_search; }
    ServerListView *list() const { return m_list; }
    ServerListModel *model() const { return m_model; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _onSearchChanged(const QString &text);
    void _redraw();
    void _redrawFreshness();
    void _retranslate();
    void _afterFirstFrame();
    void _selectAndReturn(const QModelIndex &index);
    void _measureDelays(bool listChanged);
    void _redrawDelayState();

    VpnProvider &m_vpn;
    DelayProvider &m_delays;
    Router &m_router;
    QString m_query;
    ServerFilter m_filter;
    // The holder's list and the query the shown rows were filtered from.
    QList<VpnProfile> m_filteredFrom;
    QString m_filteredQuery;
    bool m_filtered = false;
    bool m_firstFrameSeen = false;

    MorvaAppBar *m_bar;
    ServerSearchField *m_search;
    ThemedLabel *m_updated;
    ThemedLabel *m_problem;
    ThemedLabel *m_delayNote;
    QTimer *m_ageTick;
    ServerListModel *m_model;
    ServerListView *m_list;
    ServersEmptyState *m_empty;
    QStackedLayout *m_body;
};

} // namespace morva
