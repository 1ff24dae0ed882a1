#pragma once

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

namespace morva {

// One request to the helper daemon on its own connection. It ends exactly
// once, with the daemon's trimmed answer or with one of the client's own
// "ERR ..." texts, and destroys the connection as it ends.
class HelperExchange : public QObject {
    Q_OBJECT

public:
    HelperExchange(const QString &socketPath, QByteArray bytes, std::chrono::milliseconds timeout);

    void start();
    bool isFinished() const { return m_finished; }
    const QString &reply() const { return m_reply; }

signals:
    void finished();

private:
    void onConnected();
    void onBytesWritten();
    void onError(QLocalSocket::LocalSocketError error);
    void onDisconnected();
    void finish(const QString &reply);

    QString m_socketPath;
    QByteArray m_bytes;
    std::chrono::milliseconds m_timeout;
    QLocalSocket m_socket;
    QTimer m_timer;
    QByteArray m_answer;
    bool m_connected = false;
    bool m_flushed = false;
    bool m_finished = false;
    QString m_reply;
};

} // namespace morva
