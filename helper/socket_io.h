#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string_view>

namespace morva::helper {

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;

// Reads up to size bytes once data is there. Returns the count read, 0 at end of
// stream, or -1 on an error or when the deadline passes first.
ssize_t readBefore(int fd, char* buffer, std::size_t size, Deadline deadline);

// Sends all bytes before the deadline; false when the peer is gone, a send fails or
// time runs out. Never raises SIGPIPE.
bool writeAllBefore(int fd, std::string_view bytes, Deadline deadline);

} // namespace morva::helper
