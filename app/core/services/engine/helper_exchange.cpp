#include "services/engine/helper_exchange.h"

namespace morva {

HelperExchange::HelperExchange(const QString &socketPath, QByteArray bytes,
                               std::chrono::milliseconds timeout)
    : m_socketPath(socketPath)
    , m_bytes(std::move(bytes))
    , m_timeout(timeout)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        finish(m_connected ? QStringLiteral("ERR timeout") : QStringLiteral("ERR unreachable"));
    });
    connect(&m_socket, &QLocalSocket::connected, this, &HelperExchange::onConnected);
    connect(&m_socket, &QLocalSocket::bytesWritten, this, &HelperExchange::onBytesWritten);
    connect(&m_socket, &QLocalSocket::readyRead, this, [this] { m_answer += m_socket.readAll(); });
    connect(&m_socket, &QLocalSocket::errorOccurred, this, &HelperExchange::onError);
    connect(&m_socket, &QLocalSocket::disconnected, this, &HelperExchange::onDisconnected);
}

void HelperExchange::start()
{
    // A local connect normally ends at once; the guard only catches a daemon
    // whose backlog is full and never drains.
    m_timer.start(m_timeout);
    m_socket.connectToServer(m_socketPath);
}

void HelperExchange::onConnected()
{
    m_connected = true;
    if (m_socket.write(m_bytes) != m_bytes.size()) {
        finish(QStringLiteral("ERR write"));
        return;
    }
    m_socket.flush();
    onBytesWritten();
}

void HelperExchange::onBytesWritten()
{
    if (m_flushed || m_socket.bytesToWrite() > 0)
        return;
    // The time limit counts from the moment the whole request has left.
    m_flushed = true;
    m_timer.start(m_timeout);
}

void HelperExchange::onError(QLocalSocket::LocalSocketError error)
{
    if (!m_connected) {
        finish(QStringLiteral("ERR unreachable"));
        return;
    }
    // The daemon closing its side is the normal end of an answer.
    if (error == QLocalSocket::PeerClosedError && m_flushed)
        return;
    finish(m_flushed ? QStringLiteral("ERR io") : QStringLiteral("ERR write"));
}

void HelperExchange::onDisconnected()
{
    if (!m_flushed) {
        finish(QStringLiteral("ERR write"));
        return;
    }
    m_answer += m_socket.readAll();
    finish(QString::fromUtf8(m_answer).trimmed());
}

void HelperExchange::finish(const QString &reply)
{
    if (m_finished)
        return;
    m_finished = true;
    m_reply = reply;
    m_timer.stop();
    m_socket.disconnect(this);
    m_socket.abort();
    emit finished();
}

} // namespace morva
