/*
 * Shows each due plan alert as a notification with one button and opens the subscription page when
 * that button is used. An alert goes through _show, which has planAlertText choose title and body;
 * the notifier later reports an action by its key, and _onAction compares it with kRenewAction.
 * That key is the only link between the two halves.
 */
#include "ui/notifications/plan_alert_notifications.h"

#include "core/platform/notifier.h"
#include "providers/auth_provider.h"
#include "providers/plan_alerts.h"
#include "providers/settings_provider.h"
#include "providers/url_launcher.h"
#include "providers/web_account_page.h"
#include "ui/l10n/app_localizations.h"
#include "ui/l10n/localization_support.h"
#include "ui/screens/account/account_values.h"
#include "utils/byte_count.h"

namespace morva {

const QString PlanAlertNotifications::kRenewAction = QStringLiteral("renew-plan");

PlanAlertText planAlertText(PlanAlert alert, const SubscriptionInfo &info, const AppLocalizations &texts)
{
    const QString trafficBody = texts.planAlertTrafficBody(formatBytes(info.usedBytes), formatBytes(info.totalBytes));
    // A plan without an expiry date gets an empty date in this text.
    const QString expiryBody = texts.planAlertExpiryBody(info.expiresAt ? formatDate(*info.expiresAt) : QString());
    switch (alert) {
    case PlanAlert::traffic80: return {texts.planAlertTrafficTitle(QStringLiteral("80")), trafficBody};
    case PlanAlert::traffic95:
        // The 95 alert also covers a plan that has run out: 100 of 100 bytes gives the used-up
        // title, 96 of 100 the title with "95".
        if (info.usedBytes >= info.totalBytes)
            return {texts.planAlertTrafficUsedUpTitle(), trafficBody};
        return {texts.planAlertTrafficTitle(QStringLiteral("95")), trafficBody};
    case PlanAlert::expiresIn3Days: return {texts.planAlertExpiresIn3DaysTitle(), expiryBody};
    case PlanAlert::expiresIn1Day: return {texts.planAlertExpiresIn1DayTitle(), expiryBody};
    }
    // Reached only by a value outside the enumerators, which yields an empty title and body.
    return {};
}

PlanAlertNotifications::PlanAlertNotifications(PlanAlerts &alerts, SettingsProvider &settings, AuthProvider &auth,
                                               UrlLauncher &launcher, Notifier &notifier, QObject *parent)
    : QObject(parent)
    , m_settings(&settings)
    , m_auth(&auth)
    , m_launcher(&launcher)
    , m_notifier(&notifier)
{
    connect(&alerts, &PlanAlerts::alertDue, this, &PlanAlertNotifications::_show);
    connect(&notifier, &Notifier::actionInvoked, this, &PlanAlertNotifications::_onAction);
}

void PlanAlertNotifications::_show(PlanAlert alert, const SubscriptionInfo &info)
{
    // An alert that arrives after the settings or the notifier were destroyed is dropped.
    if (!m_settings || !m_notifier)
        return;
    const AppLocalizations &texts
        = appLocalizationsOrEnglish(SettingsProvider::resolveSupportedLanguage(m_settings->language()));
    const PlanAlertText text = planAlertText(alert, info, texts);
    m_notifier->notifyWithAction(text.title, text.body, NotificationAction{kRenewAction, texts.planAlertRenew()});
}

void PlanAlertNotifications::_onAction(const QString &key)
{
    // The signal carries nothing but a key, so one that differs from kRenewAction is taken as
    // another notification's action and ignored.
    if (key != kRenewAction || !m_auth || !m_launcher)
        return;
    // The page opens asynchronously. With `this` as the context, the callback is not run if this
    // object is gone by the time the task ends.
    QCoro::connect(openWebAccountPage(*m_auth, *m_launcher, QStringLiteral("subscription")), this, [](bool opened) {
        if (!opened)
            qWarning("MorvaVPN: no browser took the plan's web page");
    });
}

} // namespace morva
