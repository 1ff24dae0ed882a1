// macOS has no process descriptors: a launched child is followed by its pid, which
// cannot be reused before the daemon collects its exit; an adopted process is trusted
// while proc_pidpath names the expected executable. Exits are noticed when tested.
#include "process_handle.h"
#include "process_spawn.h"

#include <libproc.h>
#include <sys/param.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace morva::helper {

std::optional<ProcessHandle> ProcessHandle::spawn(const std::string &executable, const std::vector<std::string> &args)
{
    const std::optional<pid_t> pid = spawnProcess(executable, args);
    if (!pid)
        return std::nullopt;
    return ProcessHandle(*pid, UniqueFd(), true);
}

std::optional<ProcessHandle> ProcessHandle::adopt(pid_t pid, const std::string &expectedExecutable)
{
    if (pid <= 0)
        return std::nullopt;
    char expected[PATH_MAX];
    char actual[PROC_PIDPATHINFO_MAXSIZE];
    if (::realpath(expectedExecutable.c_str(), expected) == nullptr || ::proc_pidpath(pid, actual, sizeof actual) <= 0
        || std::string(expected) != actual)
        return std::nullopt;
    return ProcessHandle(pid, UniqueFd(), false);
}

bool ProcessHandle::hasEnded() const
{
    if (m_isChild) {
        if (!m_reaped && ::waitpid(m_pid, nullptr, WNOHANG) != 0)
            m_reaped = true;
        return m_reaped;
    }
    return ::kill(m_pid, 0) != 0 && errno == ESRCH;
}

bool ProcessHandle::signal(int signalNumber) const
{
    return !hasEnded() && ::kill(m_pid, signalNumber) == 0;
}

bool ProcessHandle::waitForEnd(std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!hasEnded()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

bool ProcessHandle::reap()
{
    return hasEnded();
}

} // namespace morva::helper
