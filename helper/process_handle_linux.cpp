/*
 * Follows a process through a Linux pidfd. spawn and adopt differ in how they make sure that the
 * descriptor belongs to the right process; afterwards signal, hasEnded and waitForEnd work on the
 * descriptor alone. reap goes back to the pid, but just for a child, whose pid stays taken until
 * its exit is collected.
 */
#include "process_handle.h"
#include "process_spawn.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace morva::helper {

namespace {

int openPidfd(pid_t pid)
{
    // The descriptor is close-on-exec by default.
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

std::optional<std::string> executableOf(pid_t pid)
{
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    // readlink adds no terminator and cuts a long path silently, so a completely filled buffer
    // counts as failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target)
        return std::nullopt;
    return std::string(target, static_cast<std::size_t>(length));
}

// The /proc link names the resolved file, so an expected path that goes through a symbolic link
// would not match without this.
std::optional<std::string> canonicalPath(const std::string &path)
{
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        return std::nullopt;
    return std::string(resolved);
}

} // namespace

std::optional<ProcessHandle> ProcessHandle::spawn(const std::string &executable, const std::vector<std::string> &args)
{
    const std::optional<pid_t> spawned = spawnProcess(executable, args);
    if (!spawned)
        return std::nullopt;
    const pid_t pid = *spawned;

    // The unreaped child keeps its pid, so this cannot open a stranger.
    UniqueFd pidfd(openPidfd(pid));
    // Without a descriptor nobody could follow the child, so it is killed and then collected,
    // leaving neither a stray process nor a zombie.
    if (!pidfd.valid()) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    return ProcessHandle(pid, std::move(pidfd), true);
}

std::optional<ProcessHandle> ProcessHandle::adopt(pid_t pid, const std::string &expectedExecutable)
{
    if (pid <= 0)
        return std::nullopt;
    UniqueFd pidfd(openPidfd(pid));
    if (!pidfd.valid())
        return std::nullopt;
    const std::optional<std::string> expected = canonicalPath(expectedExecutable);
    const std::optional<std::string> actual = executableOf(pid);
    if (!expected || !actual || *expected != *actual)
        return std::nullopt;
    ProcessHandle handle(pid, std::move(pidfd), false);
    // The pidfd was opened first: if the process is still there now, the executable
    // read above was its own and not that of a later owner of the pid.
    if (handle.hasEnded())
        return std::nullopt;
    return handle;
}

bool ProcessHandle::hasEnded() const
{
    // A child that has exited but is not yet collected already counts as ended, because its pidfd
    // is readable.
    return waitForEnd(std::chrono::milliseconds(0));
}

bool ProcessHandle::signal(int signalNumber) const
{
    // True means that the kernel accepted the signal, not that the process has acted on it.
    return ::syscall(SYS_pidfd_send_signal, m_pidfd.get(), signalNumber, nullptr, 0) == 0;
}

bool ProcessHandle::waitForEnd(std::chrono::milliseconds timeout) const
{
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, so a wait interrupted by a signal resumes with just the time
    // that is left.
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd entry{m_pidfd.get(), POLLIN, 0};
        // Clamped at zero because a negative timeout would make poll wait forever.
        const int ready = ::poll(&entry, 1, static_cast<int>(std::max<long long>(0, left.count())));
        if (ready > 0)
            return true;
        if (ready == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

bool ProcessHandle::reap()
{
    // An adopted process is not a child of this daemon, so there is no exit status to collect.
    if (!m_isChild || m_reaped)
        return true;
    const pid_t result = ::waitpid(m_pid, nullptr, WNOHANG);
    // ECHILD means that the exit was already collected. While the child still runs waitpid returns
    // 0, and the caller has to try again later.
    if (result == m_pid || (result < 0 && errno == ECHILD))
        m_reaped = true;
    return m_reaped;
}

} // namespace morva::helper
