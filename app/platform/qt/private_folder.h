#pragma once

#include <QString>

#include <optional>

namespace morva {

// Why `path` is not a folder that only this user can enter: it must be a
// folder itself (not a link to one), owned by the effective user, with mode
// 0700. Nothing when it is such a folder.
std::optional<QString> privateFolderProblem(const QString &path);

// Makes `path` with mode 0700 when nothing is there, then checks it as
// privateFolderProblem does. An existing folder is never changed.
std::optional<QString> makePrivateFolder(const QString &path);

} // namespace morva
