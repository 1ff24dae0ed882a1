#include "services/delay/tcp_connect_delay.h"

#include "utils/socket_connect.h"

#include <QElapsedTimer>
#include <QTcpSocket>

#include <algorithm>

namespace morva {

QCoro::Task<std::optional<int>> tcpConnectDelay(ServerAddress address, std::chrono::milliseconds limit)
{
    QTcpSocket socket;
    QElapsedTimer clock;
    clock.start();
    socket.connectToHost(address.host, address.port);
    const bool connected = co_await connectedWithin(socket, limit);
    const qint64 took = clock.elapsed();
    if (!connected || took > limit.count())
        co_return std::nullopt;
    socket.abort();
    // A connection on loopback can open within the same millisecond; it reads as 1 ms, not 0.
    co_return std::max<int>(1, static_cast<int>(took));
}

} // namespace morva
