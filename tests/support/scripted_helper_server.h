#pragma once

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <functional>

namespace morva {

// A socket that stands where the helper daemon listens and answers each
// request the way a test says. Used for client behaviour that a well-behaved
// daemon never shows (silence, resets, odd spacing).
class ScriptedHelperServer : public QObject {
    Q_OBJECT

public:
    enum class Behaviour { answer, silent };

    ScriptedHelperServer()
    {
        m_server.listen(m_dir.filePath(QStringLiteral("helper.sock")));
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *peer = m_server.nextPendingConnection()) {
                connect(peer, &QLocalSocket::readyRead, this, [this, peer] { onRequest(peer); });
                connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            }
        });
    }

    QString path() const { return m_server.fullServerName(); }

    Behaviour behaviour = Behaviour::answer;
    QByteArray answer = "PONG\n";
    QByteArray received;  // everything the last client sent

private:
    void onRequest(QLocalSocket *peer)
    {
        received += peer->readAll();
        if (!received.contains('\n'))
            return;
        // START requests end with their payload; wait for all of it.
        if (received.startsWith("START ")) {
            const qsizetype lineEnd = received.indexOf('\n');
            if (received.size() - lineEnd - 1 < received.mid(6, lineEnd - 6).toLongLong())
                return;
        }
        switch (behaviour) {
        case Behaviour::answer:
            peer->write(answer);
            peer->flush();
            peer->disconnectFromServer();
            break;
        case Behaviour::silent:
            break;
        }
    }

    QTemporaryDir m_dir;
    QLocalServer m_server;
};

} // namespace morva
