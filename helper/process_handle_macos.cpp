// macOS has no process descriptors: a launched child is followed by its pid, which
// cannot be reused before the daemon collects its exit; an adopted process is trusted
// while proc_pidpath names the expected executable. Exits are noticed when tested.
#include "process_handle.h"

#include <libproc.h>
#include <sys/param.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace morva::helper {

std::optional<ProcessHandle> ProcessHandle::spawn(const std::string& executable,
                                                  const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t noneBlocked;
    sigemptyset(&noneBlocked);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &noneBlocked);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const int result = ::posix_spawn(&pid, executable.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (result != 0)
        return std::nullopt;
    return ProcessHandle(pid, UniqueFd(), true);
}

std::optional<ProcessHandle> ProcessHandle::adopt(pid_t pid, const std::string& expectedExecutable)
{
    if (pid <= 0)
        return std::nullopt;
    char expected[PATH_MAX];
    char actual[PROC_PIDPATHINFO_MAXSIZE];
    if (::realpath(expectedExecutable.c_str(), expected) == nullptr
        || ::proc_pidpath(pid, actual, sizeof actual) <= 0 || std::string(expected) != actual)
        return std::nullopt;
    return ProcessHandle(pid, UniqueFd(), false);
}

bool ProcessHandle::hasEnded() const
{
    if (_isChild) {
        if (!_reaped && ::waitpid(_pid, nullptr, WNOHANG) != 0)
            _reaped = true;
        return _reaped;
    }
    return ::kill(_pid, 0) != 0 && errno == ESRCH;
}

bool ProcessHandle::signal(int signalNumber) const
{
    return !hasEnded() && ::kill(_pid, signalNumber) == 0;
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
