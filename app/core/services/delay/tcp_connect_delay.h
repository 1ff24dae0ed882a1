#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace morva {

// The host and port a sing-box outbound connects to ("server", "server_port");
// nothing when the outbound names none.
struct ServerAddress {
    QString host;
    quint16 port = 0;
};

// How long a TCP connection to `address` took to open, name lookup included;
// nothing when it failed or took longer than `limit`.
QCoro::Task<std::optional<int>> tcpConnectDelay(ServerAddress address, std::chrono::milliseconds limit);

} // namespace morva
