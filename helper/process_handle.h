#pragma once

#include "unique_fd.h"

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace morva::helper {

// A handle on one process that stays bound to that process even after its pid is
// reused, so a signal can never reach a stranger. Destroying the handle leaves the
// process alone.
class ProcessHandle {
public:
    // Launches executable with args (argv[0] is the executable path); environment,
    // working folder and standard streams are inherited. Nothing when it fails to run.
    static std::optional<ProcessHandle> spawn(const std::string &executable, const std::vector<std::string> &args);

    // A running process this daemon did not launch in its current life (for instance
    // before a restart). Trusted only while its executable is expectedExecutable.
    static std::optional<ProcessHandle> adopt(pid_t pid, const std::string &expectedExecutable);

    pid_t pid() const { return m_pid; }
    bool isChild() const { return m_isChild; }
    // Becomes readable when the process ends; for poll().
    int endedFd() const { return m_pidfd.get(); }

    bool hasEnded() const;
    bool signal(int signalNumber) const;
    // True when the process ended within timeout.
    bool waitForEnd(std::chrono::milliseconds timeout) const;
    // Collects the exit status of an ended child; true once nothing is left to collect.
    bool reap();

private:
    ProcessHandle(pid_t pid, UniqueFd pidfd, bool isChild) : m_pid(pid), m_pidfd(std::move(pidfd)), m_isChild(isChild)
    {
    }

    pid_t m_pid = -1;
    UniqueFd m_pidfd;
    bool m_isChild = false;
    mutable bool m_reaped = false; // macOS collects the exit while testing for it
};

} // namespace morva::helper
