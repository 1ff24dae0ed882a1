#pragma once

// An HTTP server on loopback that holds every request until the test answers,
// so that a test sees what happens while a reply is outstanding.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <utility>

namespace morva::testing {

class HeldHttpServer : public QObject {
public:
    HeldHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    m_buffers[socket] += socket->readAll();
                    if (m_buffers[socket].contains("\r\n\r\n") && !m_waiting.contains(socket)) {
                        m_waiting.append(socket);
                        ++m_requests;
                    }
                });
            }
        });
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

    // Requests that arrived, answered or not.
    int requests() const { return m_requests; }
    int waiting() const { return int(m_waiting.size()); }

    // Answers every waiting request with status 200, the headers and the body.
    void answerAll(const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &body)
    {
        QByteArray reply = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: "
                           + QByteArray::number(body.size()) + "\r\n";
        for (const auto &[name, value] : headers)
            reply += name + ": " + value + "\r\n";
        reply += "\r\n" + body;
        for (const QPointer<QTcpSocket> &socket : std::exchange(m_waiting, {})) {
            if (!socket)
                continue;
            socket->write(reply);
            socket->disconnectFromHost();
        }
    }

private:
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QPointer<QTcpSocket>> m_waiting;
    int m_requests = 0;
};

} // namespace morva::testing
