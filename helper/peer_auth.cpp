/*
 * Decides whether to serve a connection from the user id the kernel reports for its peer, not from
 * anything the peer sends.
 */
#include "peer_auth.h"

#include <sys/socket.h>
#include <unistd.h>

namespace morva::helper {

std::optional<uid_t> peerUserId(int socketFd)
{
#ifdef __APPLE__
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(socketFd, &uid, &gid) != 0)
        return std::nullopt;
    return uid;
#else
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
#endif
}

bool isPeerAuthorized(int socketFd, const ConsoleUserLookup &consoleUser)
{
    const std::optional<uid_t> peer = peerUserId(socketFd);
    if (!peer)
        return false;
    if (*peer == 0)
        return true;
    // An empty lookup cannot be called, so without one just root is served.
    if (!consoleUser)
        return false;
    const std::optional<uid_t> console = consoleUser();
    // While nobody or root holds the console, every non-root peer is refused.
    return console && *console != 0 && *console == *peer;
}

} // namespace morva::helper
