#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string_view>

namespace morva::helper {

using Clock = std::chrono::steady_clock;
// Tells the time; tests pass one that moves on without waiting. Empty: the steady clock.
using TimeSource = std::function<Clock::time_point()>;

// The moment a connection's time runs out, read on the clock that set it.
class Deadline {
public:
    Deadline(TimeSource clock, std::chrono::milliseconds allowance);
    // Whole milliseconds left; negative once the moment has passed.
    std::chrono::milliseconds left() const;

private:
    Clock::time_point now() const;

    TimeSource m_clock;
    Clock::time_point m_at;
};

// Reads up to size bytes once data is there. Returns the count read, 0 at end of
// stream, or -1 on an error or when the deadline passes first.
ssize_t readBefore(int fd, char *buffer, std::size_t size, const Deadline &deadline);

// Sends all bytes before the deadline; false when the peer is gone, a send fails or
// time runs out. Never raises SIGPIPE.
bool writeAllBefore(int fd, std::string_view bytes, const Deadline &deadline);

} // namespace morva::helper
