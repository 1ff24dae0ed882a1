#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace morva::helper {

// Writes bytes to a new file beside path (mode 0600) and renames it over path, so
// readers see the old or the new content, never a part, and a symbolic link placed at
// path is replaced rather than followed. False on any failure; path is then unchanged.
bool replaceFileAtomically(const std::string &path, std::string_view bytes);

// The content of a small regular file, without following a symbolic link at path;
// nothing when it is missing, not a regular file, unreadable or larger than maxBytes.
std::optional<std::string> readSmallFile(const std::string &path, std::size_t maxBytes);

// True when path itself (not a link's target) is a regular file with an execute bit.
bool isExecutableFile(const std::string &path);

// True when path itself (not a link's target) belongs to owner and neither its group
// nor others may write it: nobody but owner (and root) can change or replace it.
bool isOnlyWritableBy(const std::string &path, uid_t owner);

} // namespace morva::helper
