#pragma once

#include "ui/screens/account/account_values.h"
#include "ui/screens/account/pull_gesture.h"
#include "utils/scheduler.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>
#include <memory>

class QScrollArea;
class QShortcut;

namespace morva {

class AccountButton;
class FilledButton;
class AccountPanel;
class AuthProvider;
class AvatarSquare;
class ImageLoader;
class MorvaAppBar;
class RefreshIndicator;
class Router;
class ThemedLabel;
class UrlLauncher;
class UsageBar;
class VpnProvider;
struct ScreenContext;

struct AccountScreenOptions {
    // Decides whether the plan is active; the system clock when none.
    std::function<QDateTime()> now;
};

// "/account": who is signed in, the plan and its state, the traffic used
// against the limit, and three actions (upgrade the plan and change the
// password on the service's web site, log out). Reads AuthProvider.user and
// VpnProvider.subscriptionInfo and redraws when either notifies. Pulling the
// list past its top (wheel or touchpad) or the Refresh keys reload the
// subscription.
class AccountScreen : public QWidget {
    Q_OBJECT

public:
    // How long the wheel may rest before a pull short of the trigger lets go.
    static constexpr std::chrono::milliseconds kPullRest{600};

    explicit AccountScreen(ScreenContext &context, QWidget *parent = nullptr, AccountScreenOptions options = {});
    ~AccountScreen() override;

    // Opens the account's web page for "subscription" or "account", the
    // service's base address when no signed-in page is available; a notice
    // bar says so when nothing could be opened.
    QCoro::Task<> openWeb(QString target);
    // Asks, then switches demo mode off, signs out and goes to "/login".
    QCoro::Task<> handleLogout();
    // Reloads the subscription with the spinner up until it has finished.
    // Nothing happens while a reload runs.
    QCoro::Task<> refresh();
    bool isRefreshing() const { return m_refreshing; }

    const AccountValues &values() const { return m_values; }
    FilledButton *upgradeButton() const { return m_upgrade; }
    AccountButton *changePasswordButton() const { return m_changePassword; }
    AccountButton *logOutButton() const { return m_logOut; }
    AvatarSquare *avatar() const { return m_avatar; }
    UsageBar *usageBar() const { return m_usage; }
    RefreshIndicator *refreshIndicator() const { return m_indicator; }
    QScrollArea *list() const { return m_list; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildPlanPanel();
    QWidget *buildTrafficPanel();
    void retranslate();
    void redraw();
    bool isStillShown() const;
    void startRefresh();
    bool onWheel(QWheelEvent *event);
    void showPull();
    void placeIndicator();

    AuthProvider &m_auth;
    VpnProvider &m_vpn;
    ImageLoader &m_images;
    UrlLauncher &m_launcher;
    Router &m_router;
    AccountScreenOptions m_options;

    MorvaAppBar *m_appBar = nullptr;
    QScrollArea *m_list = nullptr;
    AvatarSquare *m_avatar = nullptr;
    ThemedLabel *m_name = nullptr;
    ThemedLabel *m_email = nullptr;
    ThemedLabel *m_plan = nullptr;
    ThemedLabel *m_state = nullptr;
    ThemedLabel *m_endDateLabel = nullptr;
    ThemedLabel *m_endDate = nullptr;
    ThemedLabel *m_bandwidthLabel = nullptr;
    ThemedLabel *m_bandwidth = nullptr;
    UsageBar *m_usage = nullptr;
    FilledButton *m_upgrade = nullptr;
    AccountButton *m_changePassword = nullptr;
    AccountButton *m_logOut = nullptr;
    RefreshIndicator *m_indicator = nullptr;
    QShortcut *m_refreshKeys = nullptr;

    AccountValues m_values;
    std::optional<bool> m_stateShownActive;
    PullGesture m_pull;
    std::unique_ptr<ScheduledCall> m_pullRest;
    bool m_refreshing = false;
};

} // namespace morva
