#pragma once

#include "models/announcement.h"

#include <QWidget>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace morva {

class AnnouncementBanner;
class ConnectButton;
class ErrorBanner;
class HeightReveal;
class ImageLoader;
class MorvaAppBar;
class NotificationsButton;
class AuthProvider;
class Router;
class ServerCard;
class SettingsProvider;
class StatusCard;
class StatusLine;
class UrlLauncher;
class VpnProvider;
class StatTile;
struct ScreenContext;

// The screen at "/home", where the user connects and disconnects: the state in
// a status card, on the connect button and in a status line, the chosen server,
// the last error, the service's announcement and, while connected, the traffic
// and the time connected. Everything shown is read from VpnProvider (and, for
// a sign-in the service could not confirm, AuthProvider) again at each of
// their notifications; the screen keeps no state of its own.
//
// Each time the screen is shown anew it loads the server list and then the
// announcement, right after its first frame.
class HomeScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMarginHorizontal = 20;
    static constexpr int kMarginTop = 18;
    static constexpr int kMarginBottom = 24;
    static constexpr int kSpacing = 16;
    static constexpr int kTileSpacing = 10;

    explicit HomeScreen(ScreenContext &context, QWidget *parent = nullptr);
    ~HomeScreen() override;

    MorvaAppBar *appBar() const { return m_appBar; }
    NotificationsButton *notificationsButton() const { return m_notifications; }
    // Null while there is no announcement; hidden while connected.
    AnnouncementBanner *announcementBanner() const { return m_announcement; }
    ErrorBanner *errorBanner() const { return m_error; }
    HeightReveal *errorReveal() const { return m_errorReveal; }
    StatusCard *statusCard() const { return m_statusCard; }
    ConnectButton *connectButton() const { return m_button; }
    StatusLine *statusLine() const { return m_statusLine; }
    ServerCard *serverCard() const { return m_serverCard; }
    QWidget *statisticsRow() const { return m_statistics; }
    StatTile *uploadTile() const { return m_upload; }
    StatTile *downloadTile() const { return m_download; }
    StatTile *durationTile() const { return m_duration; }
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _rebuild();
    void _rebuildAnnouncement();
    void _afterFirstFrame();
    void _onConnectTap();

    VpnProvider &m_vpn;
    AuthProvider &m_auth;
    SettingsProvider &m_settings;
    Router &m_router;
    ImageLoader *m_images;
    UrlLauncher *m_opener;
    bool m_firstFrameSeen = false;

    MorvaAppBar *m_appBar;
    NotificationsButton *m_notifications;
    QScrollArea *m_scroll;
    QVBoxLayout *m_column;
    AnnouncementBanner *m_announcement = nullptr;
    std::optional<Announcement> m_announcementShown;
    ErrorBanner *m_error;
    HeightReveal *m_errorReveal;
    StatusCard *m_statusCard;
    ConnectButton *m_button;
    StatusLine *m_statusLine;
    ServerCard *m_serverCard;
    QWidget *m_statistics;
    StatTile *m_upload;
    StatTile *m_download;
    StatTile *m_duration;
};

} // namespace morva
