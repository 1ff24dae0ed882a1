/*
 * Gathers the folders that may hold a sing-box and returns the absolute path of the first
 * executable one, trying the folder named by the environment last.
 */
#include "services/delay/singbox_locator.h"

#include "services/engine/helper_install_script.h"
#include "services/engine/payload_folder_trust.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <unistd.h>

namespace morva {

namespace {

std::optional<QString> singboxIn(const QString &dir)
{
    // An empty folder name would otherwise turn into "/sing-box" at the root of the file system.
    if (dir.isEmpty())
        return std::nullopt;
    const QFileInfo program(dir + QLatin1String("/sing-box"));
    if (!program.isFile() || !program.isExecutable())
        return std::nullopt;
    return program.absoluteFilePath();
}

} // namespace

SingboxSearch SingboxSearch::system()
{
    SingboxSearch search;
    search.installedDir = HelperInstallLayout::native().supportDir;
    search.bundledDir = bundledPayloadDir(QCoreApplication::applicationDirPath());
    if (qEnvironmentVariableIsSet("MORVA_HELPER_DIR"))
        search.helperDirEnv = qEnvironmentVariable("MORVA_HELPER_DIR");
    return search;
}

std::optional<QString> locateSingbox(const SingboxSearch &search)
{
    if (std::optional<QString> installed = singboxIn(search.installedDir))
        return installed;
    if (std::optional<QString> bundled = singboxIn(search.bundledDir))
        return bundled;
    // A refusal, returned as a value, ends the search with nothing. Only the folder from the
    // environment goes through this check.
    if (!search.helperDirEnv || payloadFolderRefusal(*search.helperDirEnv, ::getuid()))
        return std::nullopt;
    return singboxIn(*search.helperDirEnv);
}

} // namespace morva
