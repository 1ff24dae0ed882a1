/*
 * Decides whether a payload folder and its direct entries are acceptable by owner, mode and type,
 * and derives the bundled folder's path. The folder itself is examined before its entries are
 * listed. The first objection ends the check and is returned as text, so an empty optional means
 * that none was found.
 */
#include "services/engine/payload_folder_trust.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace morva {

namespace {

std::optional<QString> refusalOf(const QString &path, uid_t user)
{
    struct stat info { };
    // lstat describes the link itself; stat would follow it, and the symbolic link test below
    // could never succeed.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("%1 is a symbolic link").arg(path);
    if (info.st_uid != user && info.st_uid != 0)
        return QStringLiteral("%1 belongs to uid %2, neither this user nor root").arg(path).arg(info.st_uid);
    // Mode 0755 passes, while 0775 is refused for its group write bit.
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("%1 is writable by group or others").arg(path);
    return std::nullopt;
}

} // namespace

std::optional<QString> payloadFolderRefusal(const QString &dir, uid_t user)
{
    if (auto refusal = refusalOf(dir, user))
        return refusal;
    const QDir folder(dir);
    // Hidden brings in dot files and System brings in broken links and special files, which would
    // otherwise escape the check. Sorting by name makes the reported refusal repeatable.
    const QStringList entries
        = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (auto refusal = refusalOf(folder.filePath(entry), user))
            return refusal;
    }
    return std::nullopt;
}

QString bundledPayloadDir(const QString &executableDir)
{
#ifdef __APPLE__
    // Contents/Resources, seen from Contents/MacOS.
    return QDir::cleanPath(executableDir + QLatin1String("/../Resources"));
#else
    // cleanPath resolves the ".." in the text alone: /usr/bin gives /usr/lib/morvavpn, whether or
    // not it exists.
    return QDir::cleanPath(executableDir + QLatin1String("/../lib/morvavpn"));
#endif
}

} // namespace morva
