#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace morva::helper {

// Starts `executable` with `args` (args[0] included) and the daemon's
// environment, with default signal handling and nothing blocked (the daemon
// itself ignores SIGPIPE). Nothing when the process could not be started.
std::optional<pid_t> spawnProcess(const std::string &executable, const std::vector<std::string> &args);

} // namespace morva::helper
