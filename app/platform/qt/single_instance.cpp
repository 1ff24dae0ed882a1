#include "platform/qt/single_instance.h"

#include "platform/qt/private_folder.h"

#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

namespace morva {

namespace {

const QByteArray kShowRequest = QByteArrayLiteral("show\n");

} // namespace

SingleInstance::Location SingleInstance::locate(const QString &runtimeFolder, const QString &tempFolder)
{
    const QString socketName = QStringLiteral("morvavpn-%1.socket").arg(::geteuid());
    QString runtimeProblem = QStringLiteral("no runtime folder");
    if (!runtimeFolder.isEmpty()) {
        const std::optional<QString> problem = privateFolderProblem(runtimeFolder);
        if (!problem)
            return {QDir(runtimeFolder).filePath(socketName), {}};
        runtimeProblem = *problem;
    }
    const QString ownFolder = QDir(tempFolder).filePath(QStringLiteral("morvavpn-%1").arg(::geteuid()));
    if (const std::optional<QString> problem = makePrivateFolder(ownFolder))
        return {std::nullopt, runtimeProblem + QStringLiteral("; ") + *problem};
    return {QDir(ownFolder).filePath(socketName), {}};
}

SingleInstance::Location SingleInstance::defaultLocation()
{
#ifdef __APPLE__
    const QString runtimeFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
#else
    // Read directly: Qt's runtime location makes a folder of its own in the
    // temporary folder when the variable is missing.
    const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
#endif
    return locate(runtimeFolder, QDir::tempPath());
}

SingleInstance::SingleInstance(Location location, QObject *parent)
    : QObject(parent)
    , m_location(std::move(location)) { }

// Closing the server removes its socket file.
SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim(std::chrono::milliseconds limit)
{
    if (!m_location.socketPath) {
        qWarning("MorvaVPN: running without the single-instance guard: %s", qUtf8Printable(m_location.problem));
        return true;
    }
    const QString &socketPath = *m_location.socketPath;
    // Two programs started at once take turns here, so that exactly one of
    // them ends up listening. A lock whose holder died is taken over.
    QLockFile turn(socketPath + QStringLiteral(".lock"));
    const bool haveTurn = turn.tryLock(limit);

    if (_askRunningInstance(socketPath, limit))
        return false;
    if (_listen(socketPath))
        return true;
    // Nothing answered, so the file is a leftover of a process that ended
    // without closing it.
    if (haveTurn && QLocalServer::removeServer(socketPath) && _listen(socketPath))
        return true;
    m_server.reset();
    return true;
}

bool SingleInstance::_askRunningInstance(const QString &socketPath, std::chrono::milliseconds limit) const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(static_cast<int>(limit.count())))
        return false;
    socket.write(kShowRequest);
    socket.waitForBytesWritten(static_cast<int>(limit.count()));
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::_listen(const QString &socketPath)
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath))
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
