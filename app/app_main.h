#pragma once

#include "providers/root_scope.h"
#include "ui/app/morva_vpn_app.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

#include <QMetaObject>
#include <QString>

#include <memory>

namespace morva {

class ConnectionNotifications;
class DesktopTray;
class PlanAlertNotifications;
class PlanAlerts;
struct PlatformServices;
class SubscriptionRefreshSchedule;
class LoginItemSync;
class StartUpConnect;
class VpnEngineApi;

struct AppMainOptions {
    // Where the helper daemon listens; tests point it at a daemon of their own.
    QString helperSocketPath;
    // Started by the login item: the window stays hidden when there is a tray.
    bool startedAtLogin = false;
};

// The application library's entry point: shapes and shows the main window,
// builds every long-lived service once, publishes the state holders through
// the root scope and starts the root of the interface.
//
// The host keeps this object (and the platform services it was given) for the
// whole process. Destroying it tears the root scope down first, which disposes
// the state holders, and then the services.
class AppMain {
public:
    explicit AppMain(PlatformServices &platform, AppMainOptions options = {});
    ~AppMain();
    AppMain(const AppMain &) = delete;
    AppMain &operator=(const AppMain &) = delete;

    // Completes once the root has been started. A failure before that (the
    // preferences cannot be opened, say) leaves the root unstarted.
    QCoro::Task<> run();

    RootScope &rootScope() { return m_scope; }
    MorvaVPNApp *root() const { return m_root; }
    DesktopTray *desktopTray() const { return m_tray.get(); }

private:
    void showWindow();
    void startTray();
    void followSignIn();
    void syncSignedInWork();

    PlatformServices &m_platform;
    AppMainOptions m_options;
    struct Services;
    std::unique_ptr<Services> m_services;
    RootScope m_scope; // after the services: torn down before them
    QPointer<MorvaVPNApp> m_root;
    std::unique_ptr<DesktopTray> m_tray;
    std::unique_ptr<ConnectionNotifications> m_notifications;
    std::unique_ptr<PlanAlerts> m_planAlerts;
    std::unique_ptr<PlanAlertNotifications> m_planAlertNotifications;
    std::unique_ptr<SubscriptionRefreshSchedule> m_refreshSchedule;
    std::unique_ptr<StartUpConnect> m_startUpConnect;
    std::unique_ptr<LoginItemSync> m_loginItemSync;
    QMetaObject::Connection m_hideOnClose; // until the tray takes over close requests
};

} // namespace morva
