/*
 * Wraps POSIX file calls so that callers get a plain result and no descriptor outlives the
 * function that opened it. Replacing a file goes through a temporary sibling that takes over the
 * name only once it is fully written. Reading judges the opened descriptor, while the two
 * permission checks judge the path with lstat.
 */
#include "file_io.h"

#include "unique_fd.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace morva::helper {

namespace {

bool writeAll(int fd, std::string_view bytes)
{
    // write may take only part of the bytes: if 4 of 10 go out, the next round offers the
    // remaining 6.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

bool replaceFileAtomically(const std::string &path, std::string_view bytes)
{
    // mkostemp overwrites the X's in place, so it needs a writable, null-terminated copy. Keeping
    // the target's folder keeps rename within one directory.
    std::vector<char> tempName(path.begin(), path.end());
    const std::string_view suffix = ".XXXXXX";
    tempName.insert(tempName.end(), suffix.begin(), suffix.end());
    tempName.push_back('\0');

    // mkostemp creates the file exclusively with mode 0600.
    UniqueFd fd(::mkostemp(tempName.data(), O_CLOEXEC));
    if (!fd.valid())
        return false;
    const bool written = writeAll(fd.get(), bytes) && ::fchmod(fd.get(), 0600) == 0;
    fd.reset();
    if (!written || ::rename(tempName.data(), path.c_str()) != 0) {
        ::unlink(tempName.data());
        return false;
    }
    return true;
}

std::optional<std::string> readSmallFile(const std::string &path, std::size_t maxBytes)
{
    // O_NONBLOCK keeps a FIFO placed at path from stalling the open.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid())
        return std::nullopt;
    struct stat info { };
    // Checked on the open descriptor, so the answer concerns the very file that is read below.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;

    std::string content;
    char buffer[512];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return content;
        content.append(buffer, static_cast<std::size_t>(got));
        // Exactly maxBytes is accepted, one byte more is not. Testing after each chunk bounds the
        // overshoot to 512 bytes, even when the file grows meanwhile.
        if (content.size() > maxBytes)
            return std::nullopt;
    }
}

bool isExecutableFile(const std::string &path)
{
    struct stat info { };
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    return S_ISREG(info.st_mode) && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

bool isOnlyWritableBy(const std::string &path, uid_t owner)
{
    struct stat info { };
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    return info.st_uid == owner && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace morva::helper
