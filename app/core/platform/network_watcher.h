#pragma once

#include <QObject>

namespace morva {

// The tunnel's own interface, which the network watcher leaves out: sing-box
// creates and removes it with every start and stop. The daemon names it alike.
inline constexpr auto kTunInterface = "utun225";

// Tells when the machine's way out changes: a default route or an address of an
// interface other than the tunnel's came or went.
class NetworkWatcher : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~NetworkWatcher() override = default;

signals:
    void changed();
};

} // namespace morva
