#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace morva {

// One running program per user. The first process listens on a local socket in
// a folder only this user can enter; a later one finds it there, asks it to
// come forward and steps aside. A socket file left behind by a crashed process
// is replaced. Without such a folder the program runs unguarded: a socket in a
// folder that others can write to could be answered by another user's process.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // Where the socket goes, or why it has nowhere to go.
    struct Location {
        std::optional<QString> socketPath;
        QString problem; // set when there is no path
    };

    // morvavpn-<uid>.socket in `runtimeFolder` when that is private to the
    // user (owned by them, mode 0700), else in <tempFolder>/morvavpn-<uid>,
    // made with mode 0700 when missing and used only when private too.
    static Location locate(const QString &runtimeFolder, const QString &tempFolder);
    // locate() with the user's runtime folder (XDG_RUNTIME_DIR on Linux, the
    // user's temporary folder on macOS) and the system's temporary folder.
    static Location defaultLocation();

    explicit SingleInstance(Location location = defaultLocation(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the one instance (also when the socket
    // has no place or cannot be set up: the program then runs unguarded, and
    // says why in the log). False when another
    // instance runs; it has been asked to come forward. Blocks for at most
    // about `limit`; meant for start-up, before the event loop runs.
    bool claim(std::chrono::milliseconds limit = std::chrono::seconds(2));

signals:
    // Another start of the program asked this one to come forward.
    void activationRequested();

private:
    bool _askRunningInstance(const QString &socketPath, std::chrono::milliseconds limit) const;
    bool _listen(const QString &socketPath);
    void _onNewConnection();

    Location m_location;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace morva
