#pragma once

#include "models/subscription_info.h"
#include "providers/plan_alert_rules.h"

#include <QObject>
#include <QPointer>

namespace morva {

class AppLocalizations;
class AuthProvider;
class Notifier;
class PlanAlerts;
class SettingsProvider;
class UrlLauncher;

// The title and body of a plan alert in the language of `texts`.
struct PlanAlertText {
    QString title;
    QString body;

    bool operator==(const PlanAlertText &) const = default;
};
PlanAlertText planAlertText(PlanAlert alert, const SubscriptionInfo &info, const AppLocalizations &texts);

// Shows the alerts of PlanAlerts as desktop notifications in the interface
// language, each with a "Renew Plan" button. The button (or a click on the
// notification) opens the plan's web page in the same signed-in web session
// as the account screen's "Upgrade Plan".
class PlanAlertNotifications : public QObject {
    Q_OBJECT

public:
    PlanAlertNotifications(PlanAlerts &alerts, SettingsProvider &settings, AuthProvider &auth, UrlLauncher &launcher,
                           Notifier &notifier, QObject *parent = nullptr);

    // The key the renew button comes back with.
    static const QString kRenewAction;

private:
    void _show(PlanAlert alert, const SubscriptionInfo &info);
    void _onAction(const QString &key);

    QPointer<SettingsProvider> m_settings;
    QPointer<AuthProvider> m_auth;
    QPointer<UrlLauncher> m_launcher;
    QPointer<Notifier> m_notifier;
};

} // namespace morva
