#include "platform/qt/private_folder.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace morva {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

std::optional<QString> privateFolderProblem(const QString &path)
{
    struct stat status { };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("%1: %2").arg(path, systemError(errno));
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("%1 is not a folder").arg(path);
    if (status.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to another user (uid %2)").arg(path).arg(status.st_uid);
    const mode_t mode = status.st_mode & 07777;
    if (mode != 0700)
        return QStringLiteral("%1 has mode %2, not 0700").arg(path).arg(mode, 4, 8, QLatin1Char('0'));
    return std::nullopt;
}

std::optional<QString> makePrivateFolder(const QString &path)
{
    // The mode is exact only when the umask lets it through, which 0700 does
    // under any umask that leaves the owner's bits alone; the check tells.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("%1 cannot be made: %2").arg(path, systemError(errno));
    return privateFolderProblem(path);
}

} // namespace morva
