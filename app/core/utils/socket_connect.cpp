/*
 * Waits for a socket's connection attempt to settle by watching its state changes. The socket is
 * held by reference and must outlive the task.
 */
#include "utils/socket_connect.h"

#include <QDeadlineTimer>
#include <qcoro/qcorosignal.h>

namespace morva {

QCoro::Task<bool> connectedWithin(QAbstractSocket &socket, std::chrono::milliseconds limit)
{
    // One deadline covers the lookup and the connecting phase; each wait gets only the time left.
    const QDeadlineTimer deadline(limit);
    while (socket.state() == QAbstractSocket::HostLookupState || socket.state() == QAbstractSocket::ConnectingState) {
        const auto left = std::chrono::milliseconds(deadline.remainingTime());
        if (left.count() <= 0)
            break;
        co_await qCoro(&socket, &QAbstractSocket::stateChanged, left);
    }
    co_return socket.state() == QAbstractSocket::ConnectedState;
}

} // namespace morva
