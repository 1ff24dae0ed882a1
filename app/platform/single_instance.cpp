#include "platform/single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

namespace morva {

namespace {

const QByteArray kShowRequest = QByteArrayLiteral("show\n");

} // namespace

QString SingleInstance::defaultSocketPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("morvavpn-%1.socket").arg(::getuid()));
}

SingleInstance::SingleInstance(QString socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
{
}

// Closing the server removes its socket file.
SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim(std::chrono::milliseconds limit)
{
    // Two programs started at once take turns here, so that exactly one of
    // them ends up listening. A lock whose holder died is taken over.
    QLockFile turn(m_socketPath + QStringLiteral(".lock"));
    const bool haveTurn = turn.tryLock(limit);

    if (_askRunningInstance(limit))
        return false;
    if (_listen())
        return true;
    // Nothing answered, so the file is a leftover of a process that ended
    // without closing it.
    if (haveTurn && QLocalServer::removeServer(m_socketPath) && _listen())
        return true;
    m_server.reset();
    return true;
}

bool SingleInstance::_askRunningInstance(std::chrono::milliseconds limit) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(static_cast<int>(limit.count())))
        return false;
    socket.write(kShowRequest);
    socket.waitForBytesWritten(static_cast<int>(limit.count()));
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::_listen()
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath))
        return false;
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::_onNewConnection);
    return true;
}

void SingleInstance::_onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Any connection is a request to come forward; the text it carries only
        // names the request. The asking process closes its side.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        emit activationRequested();
    }
}

} // namespace morva
