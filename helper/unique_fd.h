/*
 * Holds at most one descriptor, with -1 meaning none; moving or releasing leaves -1 behind, so two
 * objects do not close the same descriptor.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace morva::helper {

// Owns one file descriptor and closes it when it goes out of scope.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : _fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other._fd, -1));
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return _fd; }
    bool valid() const { return _fd >= 0; }
    // Gives up ownership without closing; the caller must close the result.
    int release() { return std::exchange(_fd, -1); }
    // fd must not be the descriptor already held, because that one is closed first.
    void reset(int fd = -1)
    {
        if (_fd >= 0)
            ::close(_fd);
        _fd = fd;
    }

private:
    int _fd = -1;
};

} // namespace morva::helper
