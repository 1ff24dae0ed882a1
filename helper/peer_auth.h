#pragma once

#include "helper_config.h"

#include <sys/types.h>

#include <optional>

namespace morva::helper {

// The effective user id of the process at the other end of a Unix-domain socket.
std::optional<uid_t> peerUserId(int socketFd);

// Root is always served; anyone else only when they are the (non-root) user at the
// graphical console. Any failed lookup refuses.
bool isPeerAuthorized(int socketFd, const ConsoleUserLookup &consoleUser);

// The user at the graphical console: on Linux the owner of seat0's active session
// when it is an active graphical user session (consoleUserFrom), on macOS
// SystemConfiguration's console user.
std::optional<uid_t> systemConsoleUser();

} // namespace morva::helper
