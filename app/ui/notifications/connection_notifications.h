#pragma once

#include "models/vpn_state.h"

#include <QObject>
#include <QPointer>

namespace morva {

class Notifier;
class SettingsProvider;
class VpnProvider;

// What a change of the connection state tells the user.
enum class ConnectionNotice {
    none,
    connected,    // the tunnel came up
    disconnected, // the tunnel went down without the user asking
    failed,       // a connection attempt (or the tunnel) ended in an error
};

// A user's disconnect passes through `disconnecting` and is announced by
// nothing; a connection that drops straight from `connected` is. A failed
// attempt either ends in `error` or falls back to `disconnected` with an
// error code (the administrator's consent refused).
ConnectionNotice connectionNoticeFor(VpnState before, VpnState after, bool hasErrorCode);

// Shows a desktop notification when the tunnel comes up, drops or fails, in
// the interface language, while the `notifications` setting is on and the
// connection is not the simulated demo one.
class ConnectionNotifications : public QObject {
    Q_OBJECT

public:
    ConnectionNotifications(VpnProvider &vpn, SettingsProvider &settings, Notifier &notifier,
                            QObject *parent = nullptr);

private:
    void _onVpnChanged();

    QPointer<VpnProvider> m_vpn;
    QPointer<SettingsProvider> m_settings;
    QPointer<Notifier> m_notifier;
    VpnState m_lastState;
};

} // namespace morva
