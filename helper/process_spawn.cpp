/*
 * Starts a program with posix_spawn, giving it a clean signal state in place of the daemon's own.
 */
#include "process_spawn.h"

#include <csignal>
#include <spawn.h>

extern char **environ;

namespace morva::helper {

std::optional<pid_t> spawnProcess(const std::string &executable, const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    argv.reserve(args.size() + 1);
    // The pointers borrow the strings in args, which must stay unchanged until posix_spawn
    // returns.
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so SIGPIPE has to be reset by name.
    sigaddset(&defaults, SIGPIPE);
    sigset_t noneBlocked;
    sigemptyset(&noneBlocked);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &noneBlocked);
    // Without these flags the two sets stored above would have no effect.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    // A failed exec is reported as the result of posix_spawn itself.
    const int result = ::posix_spawn(&pid, executable.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (result != 0)
        return std::nullopt;
    return pid;
}

} // namespace morva::helper
