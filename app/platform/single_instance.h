#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

namespace morva {

// One running program per user. The first process listens on a local socket in
// the user's runtime folder; a later one finds it there, asks it to come
// forward and steps aside. A socket file left behind by a crashed process is
// replaced.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // <runtime folder>/morvavpn-<uid>.socket; the runtime folder is
    // XDG_RUNTIME_DIR on Linux, the user's temporary folder on macOS.
    static QString defaultSocketPath();

    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the one instance (also when the socket
    // cannot be set up: the program then runs unguarded). False when another
    // instance runs; it has been asked to come forward. Blocks for at most
    // about `limit`; meant for start-up, before the event loop runs.
    bool claim(std::chrono::milliseconds limit = std::chrono::seconds(2));

signals:
    // Another start of the program asked this one to come forward.
    void activationRequested();

private:
    bool _askRunningInstance(std::chrono::milliseconds limit) const;
    bool _listen();
    void _onNewConnection();

    QString m_socketPath;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace morva
