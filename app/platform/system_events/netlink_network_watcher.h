#pragma once

#include "platform/network_watcher.h"

#include <QSocketNotifier>

#include <memory>
#include <set>
#include <string>

namespace morva {

// Changes of the way out, heard from the kernel's routing netlink: default routes
// of the main table and the addresses of every interface but the tunnel's
// (kTunInterface) and loopback. It keeps what it saw, so that the periodic
// refreshes of an unchanged route or address (IPv6 router advertisements) say
// nothing; a route or address that appears or goes emits changed(), once per
// batch of kernel messages. Temporary IPv6 addresses come and go on their own
// and are left out.
class NetlinkNetworkWatcher final : public NetworkWatcher {
    Q_OBJECT

public:
    explicit NetlinkNetworkWatcher(QObject *parent = nullptr);
    ~NetlinkNetworkWatcher() override;

    // False when the kernel refused the socket; nothing is reported then.
    bool listening() const { return m_notifier != nullptr; }
    // The routes and addresses counted now, one text each (for diagnostics and tests).
    const std::set<std::string> &seen() const { return m_seen; }

private:
    void _onReadable();

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::set<std::string> m_seen;
};

} // namespace morva
