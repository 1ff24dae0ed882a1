#pragma once

#include "helper.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <thread>

namespace morva::helper::test {

// A support folder in a temporary directory, optionally with the stand-in sing-box.
class HelperFolder {
public:
    explicit HelperFolder(bool withSingbox = true);
    const HelperPaths& paths() const { return m_paths; }
    QString logPath() const;
    QByteArray fakeLog() const;

private:
    QTemporaryDir m_dir;
    HelperPaths m_paths;
};

// The daemon serving a folder's socket on a background thread. Timings are short so
// tests never wait for the daemon's real delays.
class RunningHelper {
public:
    static HelperTimings fastTimings();

    explicit RunningHelper(const HelperFolder& folder, HelperTimings timings = fastTimings());
    ~RunningHelper();
    RunningHelper(const RunningHelper&) = delete;
    RunningHelper& operator=(const RunningHelper&) = delete;

    // -1: nobody at the console.
    void setConsoleUser(int uid) { m_consoleUid->store(uid); }
    // Ends the serving thread without touching a running sing-box, as a killed daemon would.
    void shutDown();
    // Ends the serving thread and then stops any sing-box this daemon launched.
    void shutDownAndStopTunnel();

private:
    HelperPaths m_paths;
    std::shared_ptr<std::atomic<int>> m_consoleUid = std::make_shared<std::atomic<int>>(-1);
    std::unique_ptr<Helper> m_helper;
    std::atomic<bool> m_stop{false};
    int m_listenFd = -1;
    std::thread m_thread;
};

// One connection: sends bytes, optionally closes the sending side, and returns all the
// daemon sent back before closing (or before timeoutMs).
QByteArray sendRequest(const std::string& socketPath, const QByteArray& bytes, bool closeSending = true,
                    int timeoutMs = 10'000);

// A START request with its length and payload.
QByteArray startRequest(const QByteArray& payload);

int countOpenDescriptors();

} // namespace morva::helper::test
