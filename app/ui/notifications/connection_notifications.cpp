/*
 * Turns changes of the connection state into desktop notifications. On each signal of the provider
 * the slot compares the current state with the one remembered from the signal before, and
 * connectionNoticeFor judges that pair together with the presence of an error code. The slot then
 * drops notices that the settings or demo mode rule out and picks the texts for the rest.
 */
#include "ui/notifications/connection_notifications.h"

#include "core/platform/notifier.h"
#include "providers/settings_provider.h"
#include "providers/vpn_provider.h"
#include "ui/formatters/error_messages.h"
#include "ui/l10n/app_localizations.h"
#include "ui/l10n/localization_support.h"

namespace morva {

ConnectionNotice connectionNoticeFor(VpnState before, VpnState after, bool hasErrorCode)
{
    // A signal that leaves the state as it was announces nothing, so connected followed by
    // connected does not repeat the notice.
    if (before == after)
        return ConnectionNotice::none;
    switch (after) {
    case VpnState::connected: return ConnectionNotice::connected;
    case VpnState::error: return ConnectionNotice::failed;
    case VpnState::disconnected:
        if (before == VpnState::connected)
            return ConnectionNotice::disconnected;
        // From connecting to disconnected with an error code gives failed; the same step without a
        // code gives none, as does arriving from disconnecting.
        if ((before == VpnState::connecting || before == VpnState::reconnecting) && hasErrorCode)
            return ConnectionNotice::failed;
        return ConnectionNotice::none;
    case VpnState::connecting:
    case VpnState::reconnecting:
    case VpnState::disconnecting: break;
    }
    return ConnectionNotice::none;
}

ConnectionNotifications::ConnectionNotifications(VpnProvider &vpn, SettingsProvider &settings, Notifier &notifier,
                                                 QObject *parent)
    : QObject(parent)
    , m_vpn(&vpn)
    , m_settings(&settings)
    , m_notifier(&notifier)
    , m_lastState(vpn.state())
{
    // m_lastState already holds the state at construction, so a tunnel that is up by then is not
    // announced as new.
    connect(&vpn, &VpnProvider::changed, this, &ConnectionNotifications::_onVpnChanged);
}

void ConnectionNotifications::_onVpnChanged()
{
    // The QPointers turn null when their objects are destroyed, so a late signal ends here.
    if (!m_vpn || !m_settings || !m_notifier)
        return;
    const VpnState before = m_lastState;
    // Stored before the filters below. Otherwise a transition passed over while notifications are
    // off would be compared again, and announced late, at the next signal.
    m_lastState = m_vpn->state();
    const ConnectionNotice notice = connectionNoticeFor(before, m_lastState, m_vpn->errorCode().has_value());
    if (notice == ConnectionNotice::none || !m_settings->notifications() || m_vpn->demoMode())
        return;

    // Resolved for each notice, so a change of language applies from the next one on.
    const AppLocalizations &texts
        = appLocalizationsOrEnglish(SettingsProvider::resolveSupportedLanguage(m_settings->language()));
    switch (notice) {
    case ConnectionNotice::connected: {
        // Without a choice the first server was the one connected.
        const QList<VpnProfile> profiles = m_vpn->profiles();
        const QString server = m_vpn->selected() ? m_vpn->selected()->name
            : !profiles.isEmpty()                ? profiles.first().name
                                                 : QString();
        m_notifier->notify(texts.notificationConnectedTitle(), texts.notificationConnectedBody(server));
        break;
    }
    case ConnectionNotice::disconnected:
        m_notifier->notify(texts.notificationDisconnectedTitle(), texts.notificationDisconnectedBody());
        break;
    case ConnectionNotice::failed:
        // An error state without a code is passed on as an empty string.
        m_notifier->notify(texts.notificationErrorTitle(),
                           vpnErrorMessage(texts, m_vpn->errorCode().value_or(QString())));
        break;
    case ConnectionNotice::none: break;
    }
}

} // namespace morva
