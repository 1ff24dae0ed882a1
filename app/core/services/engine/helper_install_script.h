#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace morva {

// Where the helper, sing-box and the service definition are installed, and
// how the system's service manager is told about them.
struct HelperInstallLayout {
    QString supportDir;          // the helper and sing-box go here
    QString serviceFileName;     // the payload file that registers the helper
    QString serviceFilePath;     // where that file is installed
    QString group;               // group of the installed files
    QStringList activateLines;   // shell lines that (re)start the helper's job

    static HelperInstallLayout macos();
    static HelperInstallLayout linux();
    // The layout of the system this client was built for.
    static HelperInstallLayout native();
};

// Payload file names in installation order: the helper, sing-box, the service file.
QStringList helperPayloadNames(const HelperInstallLayout &layout);

// The root shell script that checks each staged file against the fingerprint
// taken before staging (exit status 3 on a mismatch, before anything is
// installed) and then installs the files and starts the helper's job.
// `fingerprints` are in the order of helperPayloadNames().
QString helperInstallScript(const HelperInstallLayout &layout, const QString &stagingDir,
                            const QStringList &fingerprints);

// The command line a root shell runs: the script travels as Base64 so that no
// character of it is interpreted on the way.
QString privilegedShellCommand(const QByteArray &scriptBase64, const QString &base64DecodeFlag);

} // namespace morva
