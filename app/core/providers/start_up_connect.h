#pragma once

#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

namespace morva {

class StorageService;
class VpnProvider;

// "Connect when MorvaVPN starts": remembers the server the user chose (the
// "last_server" setting) and, once per run, after the sign-in check has
// passed, loads the list, chooses that server again when it is still offered
// and connects. Does nothing while the "auto_connect" setting is off.
class StartUpConnect : public QObject {
    Q_OBJECT

public:
    StartUpConnect(VpnProvider &vpn, StorageService &storage, QObject *parent = nullptr);

    // Call when the sign-in check has passed; only the first call connects.
    QCoro::Task<> signedIn();
    bool done() const { return m_done; }

private:
    void _rememberChoice();

    QPointer<VpnProvider> m_vpn;
    StorageService &m_storage;
    QString m_remembered;
    bool m_done = false;
};

} // namespace morva
