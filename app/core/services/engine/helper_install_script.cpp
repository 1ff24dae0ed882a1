/*
 * Builds, purely as text, the root shell script that installs the helper and the command lines
 * that ask an administrator to run it; no function here starts a process or touches the disk. A
 * layout supplies the paths, group and activation lines of one system. The list from
 * helperPayloadNames fixes an order that names, fingerprints and install steps share by index. The
 * script's Base64 form passes through privilegedShellCommand, whose result one of the two
 * administrator invocations wraps.
 */
#include "services/engine/helper_install_script.h"

#include <algorithm>

namespace morva {

HelperInstallLayout HelperInstallLayout::macos()
{
    const QString plist = QStringLiteral("/Library/LaunchDaemons/com.morvavpn.helper.plist");
    HelperInstallLayout layout;
    layout.supportDir = QStringLiteral("/Library/Application Support/MorvaVPN");
    layout.serviceFileName = QStringLiteral("com.morvavpn.helper.plist");
    layout.serviceFilePath = plist;
    layout.group = QStringLiteral("wheel");
    // The job must be booted out first, since launchd refuses to bootstrap a label that is already
    // loaded. On a first install there is nothing to boot out, and without "|| true" that failure
    // would end the script under set -e.
    layout.activateLines
        = {QStringLiteral("/bin/launchctl bootout system %1 2>/dev/null || true").arg(shellQuoted(plist)),
           QStringLiteral("/bin/launchctl bootstrap system %1").arg(shellQuoted(plist))};
    return layout;
}

HelperInstallLayout HelperInstallLayout::linux()
{
    const QString unit = QStringLiteral("com.morvavpn.helper.service");
    HelperInstallLayout layout;
    layout.supportDir = QStringLiteral("/opt/morvavpn");
    layout.serviceFileName = unit;
    layout.serviceFilePath = QStringLiteral("/etc/systemd/system/") + unit;
    layout.group = QStringLiteral("root");
    // The reload comes first so that systemd reads the new unit file. Restart also starts a
    // stopped service, and it replaces a running helper that start would leave alone.
    layout.activateLines
        = {QStringLiteral("/bin/systemctl daemon-reload"), QStringLiteral("/bin/systemctl enable %1").arg(unit),
           QStringLiteral("/bin/systemctl restart %1").arg(unit)};
    return layout;
}

HelperInstallLayout HelperInstallLayout::native()
{
#ifdef __APPLE__
    return macos();
#else
    return linux();
#endif
}

QStringList helperPayloadNames(const HelperInstallLayout &layout)
{
    // helperInstallScript addresses these by position: 0 and 1 become executables in the support
    // folder, 2 becomes the service file. Reordering them changes where each file lands and with
    // which mode.
    return {QStringLiteral("morva-vpn-helper"), QStringLiteral("sing-box"), layout.serviceFileName};
}

// Upper case is refused because the script compares digests as text, and shasum prints lower case.
bool isSha256Digest(const QString &text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                   || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
           });
}

QString shellQuoted(const QString &text)
{
    QString quoted = text;
    // A single quote cannot be escaped inside single quotes, so each one closes the string, adds
    // an escaped quote and reopens it: it's becomes 'it'\''s'. Empty text becomes '', which is
    // still one argument.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString helperInstallScript(const HelperInstallLayout &layout, const QString &stagingDir,
                            const QStringList &fingerprints)
{
    const QStringList names = helperPayloadNames(layout);
    // The size test also guards the indexing of fingerprints below. A script that exits with 3 is
    // returned because an empty one would end with status 0 and look like success.
    if (fingerprints.size() != names.size() || !std::all_of(fingerprints.begin(), fingerprints.end(), isSha256Digest))
        return QStringLiteral("exit 3\n");

    const QString staged = stagingDir + QLatin1Char('/');
    const QString support = layout.supportDir + QLatin1Char('/');
    const QString ownership = QStringLiteral("-o %1 -g %2").arg(shellQuoted(layout.owner), shellQuoted(layout.group));

    QStringList lines;
    // Any failing copy or install ends the script here, so later steps can rely on the earlier
    // ones.
    lines << QStringLiteral("set -e");
    // If shasum cannot read the file, the substitution is empty, differs from the digest and also
    // leads to status 3.
    lines << QStringLiteral("check() { [ \"$(/usr/bin/shasum -a 256 \"$1\" | cut -d' ' -f1)\" = \"$2\" ] || exit 3; }");
    // Root's own copy: nothing the user runs can reach it between check and install.
    lines << QStringLiteral("verified=$(mktemp -d /tmp/morvavpn_verified.XXXXXX)");
    // Set only once the folder exists; it then runs on success, on a mismatch and on a failed
    // command alike. The single quotes delay the expansion of $verified until the trap runs.
    lines << QStringLiteral("trap 'rm -rf \"$verified\"' EXIT");
    // The two-argument arg() substitutes in a single pass, so a staging path that itself contains
    // %2 stays intact.
    for (const QString &name : names)
        lines << QStringLiteral("cp %1 \"$verified\"/%2").arg(shellQuoted(staged + name), shellQuoted(name));
    // All copies are checked before the first install line, so a mismatch in the last file still
    // leaves the system unchanged.
    for (qsizetype i = 0; i < names.size(); ++i)
        lines << QStringLiteral("check \"$verified\"/%1 %2").arg(shellQuoted(names[i]), shellQuoted(fingerprints[i]));

    lines << QStringLiteral("/usr/bin/install -d -m 0755 %1 %2").arg(ownership, shellQuoted(layout.supportDir));
    const auto install = [&](const QString &mode, const QString &name, const QString &target) {
        return QStringLiteral("/usr/bin/install -m %1 %2 \"$verified\"/%3 %4")
            .arg(mode, ownership, shellQuoted(name), shellQuoted(target));
    };
    lines << install(QStringLiteral("0755"), names[0], support + names[0]);
    lines << install(QStringLiteral("0755"), names[1], support + names[1]);
    lines << install(QStringLiteral("0644"), names[2], layout.serviceFilePath);
    // Activation comes last because the service manager may start the helper at once, and its
    // files must already be in place.
    lines << layout.activateLines;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString privilegedShellCommand(const QByteArray &scriptBase64, const QString &base64DecodeFlag)
{
    // The Base64 alphabet has no quotes, spaces, dollars or backslashes, so the text needs no
    // quoting here. A pipeline returns the status of its last command, so the script's exit 3
    // reaches the caller.
    return QStringLiteral("echo %1 | /usr/bin/base64 %2 | /bin/sh")
        .arg(QString::fromLatin1(scriptBase64), base64DecodeFlag);
}

Invocation macosAdministratorInvocation(const PrivilegedCommand &command)
{
    QStringList files;
    // value(i) gives an empty string when there are fewer fingerprints than names, where
    // operator[] would be out of range.
    for (qsizetype i = 0; i < command.names.size(); ++i)
        files << QStringLiteral("%1 (SHA-256 %2)").arg(command.names[i], command.fingerprints.value(i));
    const QString prompt
        = QStringLiteral("MorvaVPN wants to install its helper: %1.").arg(files.join(QStringLiteral(", ")));
    return {QStringLiteral("osascript"),
            {QStringLiteral("-e"),
             QStringLiteral("do shell script \"%1\" with prompt \"%2\" with administrator privileges")
                 .arg(command.shellCommand, prompt)}};
}

Invocation linuxAdministratorInvocation(const PrivilegedCommand &command)
{
    // After sh -c and its command, the next argument becomes $0. The label fills that place, so
    // the file entries start at $1.
    QStringList arguments{QStringLiteral("/bin/sh"), QStringLiteral("-c"), command.shellCommand,
                          QStringLiteral("install-morvavpn-helper")};
    for (qsizetype i = 0; i < command.names.size(); ++i)
        arguments << QStringLiteral("%1=sha256:%2").arg(command.names[i], command.fingerprints.value(i));
    return {QStringLiteral("pkexec"), arguments};
}

} // namespace morva
