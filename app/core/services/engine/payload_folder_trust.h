#pragma once

#include <QString>

#include <optional>

#include <sys/types.h>

namespace morva {

// Whether root may install from the payload folder `dir` that the environment
// named (MORVA_HELPER_DIR): the folder and every entry in it must be owned by
// `user` or by root, writable by neither group nor others, and not a symbolic
// link. Anyone else who could change a file there could choose what root
// installs. Gives why the folder is refused, or nothing when it may be used.
std::optional<QString> payloadFolderRefusal(const QString &dir, uid_t user);

// The payload folder shipped with the program in `executableDir`: the bundle's
// Contents/Resources on macOS, <executable dir>/../lib/morvavpn elsewhere.
QString bundledPayloadDir(const QString &executableDir);

} // namespace morva
