#pragma once

#include "helper.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace morva::helper::test {

// True when MORVA_REQUIRE_ROOT_TESTS=1 (CI runs as root): a test that needs root
// then fails instead of skipping when it cannot have it.
bool rootTestsRequired();

// Skips (or, when root tests are required, fails) a test that needs root.
#define MORVA_NEEDS_ROOT(why)                                                  \
    do {                                                                       \
        if (::geteuid() != 0) {                                                \
            if (morva::helper::test::rootTestsRequired())                      \
                QFAIL("needs root, and MORVA_REQUIRE_ROOT_TESTS=1: " why);     \
            QSKIP("needs root: " why);                                         \
        }                                                                      \
    } while (false)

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

    // -1: nobody at the console. At first the test's own user sits there, so a test
    // run by an ordinary user is served like a root one.
    void setConsoleUser(int uid) { m_consoleUid->store(uid); }
    // What the daemon asked of the kill switch's firewall, in order (true: on); no
    // firewall is touched. setKillSwitchSucceeds(false) makes the firewall refuse.
    std::vector<bool> killSwitchCalls() const;
    void setKillSwitchSucceeds(bool succeed);
    // Ends the serving thread without touching a running sing-box, as a killed daemon would.
    void shutDown();
    // Ends the serving thread and then stops any sing-box this daemon launched.
    void shutDownAndStopTunnel();

private:
    HelperPaths m_paths;
    std::shared_ptr<std::atomic<int>> m_consoleUid =
        std::make_shared<std::atomic<int>>(static_cast<int>(::geteuid()));
    struct KillSwitchCalls {
        std::mutex mutex;
        std::vector<bool> values;
        bool succeed = true;
    };
    std::shared_ptr<KillSwitchCalls> m_killSwitchCalls = std::make_shared<KillSwitchCalls>();
    std::unique_ptr<Helper> m_helper;
    std::atomic<bool> m_stop{false};
    int m_listenFd = -1;
    std::thread m_thread;
};

// Options for a daemon serving a test folder: short timings, the test's own user at
// the console and as the owner the installation must have, no log.
HelperOptions testOptions(HelperTimings timings = RunningHelper::fastTimings());

// A user that is neither root nor, unless a test says so, at the console: the test's
// own user, or "nobody" when the test runs as root.
uid_t ordinaryUser();

// Runs work on a thread of its own whose user is ordinaryUser(), so that sockets it
// connects or creates carry that user as their peer. The rest of the process, the
// daemon's thread included, keeps its user.
void runAsOrdinaryUser(const std::function<void()>& work);

// One connection: sends bytes, optionally closes the sending side, and returns all the
// daemon sent back before closing (or before timeoutMs).
QByteArray sendRequest(const std::string& socketPath, const QByteArray& bytes, bool closeSending = true,
                    int timeoutMs = 10'000);

// A START request with its length and payload.
QByteArray startRequest(const QByteArray& payload);

int countOpenDescriptors();

} // namespace morva::helper::test
