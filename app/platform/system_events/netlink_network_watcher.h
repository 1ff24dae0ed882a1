#pragma once

#include "core/platform/network_watcher.h"

#include <QSocketNotifier>

#include <map>
#include <memory>
#include <string>

namespace morva {

// Changes of the way out, heard from the kernel's routing netlink: the default
// routes of the main table, and the addresses and link state (up, carrier) of
// the interfaces they leave by.
// The tunnel's interface (kTunInterface) never counts, nor do addresses of link
// or host scope, nor temporary IPv6 addresses, which come and go on their own.
// It keeps what it saw, so that the periodic refreshes of an unchanged route or
// address (IPv6 router advertisements, DHCP renewals) say nothing, and so does
// an interface that is not the way out (a container's bridge, say); when the
// way out differs after a batch of kernel messages it emits changed() once.
class NetlinkNetworkWatcher final : public NetworkWatcher {
    Q_OBJECT

public:
    explicit NetlinkNetworkWatcher(QObject *parent = nullptr);
    ~NetlinkNetworkWatcher() override;

    // False when the kernel refused the socket; nothing is reported then.
    bool listening() const { return m_notifier != nullptr; }
    // A default route, an address or a link's state, as the kernel last described it.
    struct Known {
        bool route = false;
        int interfaceIndex = 0;
    };

private:
    void _onReadable();

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // Every default route and address seen, by a text naming it.
    std::map<std::string, Known> m_seen;
};

} // namespace morva
