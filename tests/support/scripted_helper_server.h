#pragma once

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>

namespace morva {

// A socket that stands where the helper daemon listens and answers each
// request the way a test says. Used for client behaviour that a well-behaved
// daemon never shows (silence, resets, odd spacing) and for answers that a
// test scripts request by request.
//
// Every connection has its own buffer; a request is complete at its line feed,
// or for START once the announced payload has arrived.
class ScriptedHelperServer : public QObject {
    Q_OBJECT

public:
    enum class Behaviour {
        answer,      // reads the whole request, writes the reply and closes
        silent,      // reads the whole request and says nothing until answerWaiting()
        refuse,      // writes the reply and closes before reading anything, as the daemon
                     // does with a peer it does not serve
        closeUnread, // closes before reading anything, without a reply
    };

    ScriptedHelperServer()
    {
        m_server.listen(m_dir.filePath(QStringLiteral("helper.sock")));
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *peer = m_server.nextPendingConnection())
                accept(peer);
        });
    }

    QString path() const { return m_server.fullServerName(); }

    Behaviour behaviour = Behaviour::answer;
    // The reply to a complete request.
    std::function<QByteArray(const QByteArray &request)> reply = [](const QByteArray &) {
        return QByteArrayLiteral("PONG\n");
    };
    void answerWith(QByteArray text)
    {
        reply = [text](const QByteArray &) { return text; };
    }

    // The daemon goes away: the socket is removed and nothing more is accepted.
    void stopListening() { m_server.close(); }

    // The complete requests, one per connection, in the order they completed.
    const QList<QByteArray> &requests() const { return m_requests; }

    // Answers every connection that waits in silence with `text`, and every later one too.
    void answerWaiting(const QByteArray &text)
    {
        answerWith(text);
        behaviour = Behaviour::answer;
        for (const QPointer<QLocalSocket> &peer : std::exchange(m_waiting, {})) {
            if (peer)
                send(peer, text);
        }
    }

private:
    void accept(QLocalSocket *peer)
    {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        switch (behaviour) {
        case Behaviour::refuse:
            peer->write(reply({}));
            peer->flush();
            // Closed at once, so that the client's unread bytes reset its side.
            peer->abort();
            return;
        case Behaviour::closeUnread:
            peer->abort();
            return;
        case Behaviour::answer:
        case Behaviour::silent:
            break;
        }
        auto received = std::make_shared<QByteArray>();
        connect(peer, &QLocalSocket::readyRead, this, [this, peer, received] {
            *received += peer->readAll();
            if (!isComplete(*received))
                return;
            disconnect(peer, &QLocalSocket::readyRead, this, nullptr);
            m_requests << *received;
            if (behaviour == Behaviour::silent)
                m_waiting << peer;
            else
                send(peer, reply(*received));
        });
    }

    static bool isComplete(const QByteArray &received)
    {
        const qsizetype lineEnd = received.indexOf('\n');
        if (lineEnd < 0)
            return false;
        if (!received.startsWith("START "))
            return true;
        return received.size() - lineEnd - 1 >= received.mid(6, lineEnd - 6).toLongLong();
    }

    static void send(QLocalSocket *peer, const QByteArray &text)
    {
        peer->write(text);
        peer->flush();
        peer->disconnectFromServer();
    }

    QTemporaryDir m_dir;
    QLocalServer m_server;
    QList<QByteArray> m_requests;
    QList<QPointer<QLocalSocket>> m_waiting;
};

} // namespace morva
