/*
 * Reads from and writes to a socket under a deadline without changing the descriptor's blocking
 * mode. Both functions try the transfer first and, when it would block, wait in poll for the time
 * left before trying again.
 */
#include "socket_io.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

#ifndef MSG_NOSIGNAL
#define MSG_NOSIGNAL 0 // macOS: SIGPIPE is ignored process-wide instead
#endif

namespace morva::helper {

Deadline::Deadline(TimeSource clock, std::chrono::milliseconds allowance) : m_clock(std::move(clock))
{
    // m_clock is already set here, which now() relies on.
    m_at = now() + allowance;
}

Clock::time_point Deadline::now() const
{
    return m_clock ? m_clock() : Clock::now();
}

std::chrono::milliseconds Deadline::left() const
{
    // The cast rounds toward zero, so less than a millisecond past the moment still reads as 0,
    // not negative.
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_at - now());
}

namespace {

// Waits until fd is ready for events; false on error or when the deadline passes.
bool waitReady(int fd, short events, const Deadline &deadline)
{
    for (;;) {
        const std::chrono::milliseconds left = deadline.left();
        if (left.count() < 0)
            return false;
        pollfd entry{fd, events, 0};
        // Round up so a wait of under a millisecond is not spent spinning.
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left.count() + 1, 60'000)));
        // An error or hang-up also counts as ready; the caller's next recv or send then reports
        // it.
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

} // namespace

ssize_t readBefore(int fd, char *buffer, std::size_t size, const Deadline &deadline)
{
    for (;;) {
        // Data already waiting is returned even when the deadline has passed, because the clock is
        // consulted just before a wait.
        const ssize_t got = ::recv(fd, buffer, size, MSG_DONTWAIT);
        if (got >= 0)
            return got;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return -1;
        if (!waitReady(fd, POLLIN, deadline))
            return -1;
    }
}

bool writeAllBefore(int fd, std::string_view bytes, const Deadline &deadline)
{
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0) {
            // send may take part of the bytes; the rest goes out in the next round. After a false
            // return the peer may therefore have received a beginning.
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return false;
        if (!waitReady(fd, POLLOUT, deadline))
            return false;
    }
    return true;
}

} // namespace morva::helper
