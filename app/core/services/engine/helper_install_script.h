#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace morva {

// Where the helper, sing-box and the service definition are installed, and
// how the system's service manager is told about them.
struct HelperInstallLayout {
    QString supportDir;        // the helper and sing-box go here
    QString serviceFileName;   // the payload file that registers the helper
    QString serviceFilePath;   // where that file is installed
    QString group;             // group of the installed files and folder (gid 0)
    QStringList activateLines; // shell lines that (re)start the helper's job
    // Owner of the installed files and folder. The daemon refuses to run a
    // sing-box that anyone but root could replace; tests name themselves.
    QString owner = QStringLiteral("root");

    static HelperInstallLayout macos();
    static HelperInstallLayout linux();
    // The layout of the system this client was built for.
    static HelperInstallLayout native();
};

// Payload file names in installation order: the helper, sing-box, the service file.
QStringList helperPayloadNames(const HelperInstallLayout &layout);

// True for what shasum prints for SHA-256: exactly 64 lower-case hexadecimal digits.
bool isSha256Digest(const QString &text);

// text in single quotes for /bin/sh: nothing inside is expanded or split.
QString shellQuoted(const QString &text);

// The root shell script that installs the helper from the staging folder.
//
// The staging folder belongs to the user, whose processes could swap a file in
// it at any moment. So the script first copies the staged files into a fresh
// folder that only root can reach (mktemp -d, mode 0700), checks each copy
// against the fingerprint taken before staging (exit status 3 on a mismatch,
// before anything is installed), and installs from those copies only. The
// support folder is created, or reset, as owned by root and writable by root
// only. Every path is single-quoted.
//
// `fingerprints` are in the order of helperPayloadNames(). When one of them is
// not a SHA-256 digest (isSha256Digest), or there are not three, the whole
// script is "exit 3": it stops before touching anything.
QString helperInstallScript(const HelperInstallLayout &layout, const QString &stagingDir,
                            const QStringList &fingerprints);

// The command line a root shell runs: the script travels as Base64 so that no
// character of it is interpreted on the way.
QString privilegedShellCommand(const QByteArray &scriptBase64, const QString &base64DecodeFlag);

// What the administrator is asked to allow: the root shell command, and each
// installed file with the SHA-256 fingerprint the script checks it against.
struct PrivilegedCommand {
    QString shellCommand;
    QStringList names;
    QStringList fingerprints;
};

// A program and its arguments.
struct Invocation {
    QString program;
    QStringList arguments;
};

// osascript's prompt text names each file and its fingerprint.
Invocation macosAdministratorInvocation(const PrivilegedCommand &command);
// pkexec's message cannot be changed per call, but the command line it shows
// with the request's details can: after the shell command come a label and
// "name=sha256:fingerprint" for each file, which the shell ignores.
Invocation linuxAdministratorInvocation(const PrivilegedCommand &command);

} // namespace morva
