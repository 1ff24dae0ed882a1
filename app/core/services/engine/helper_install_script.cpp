#include "services/engine/helper_install_script.h"

namespace morva {

HelperInstallLayout HelperInstallLayout::macos()
{
    const QString plist = QStringLiteral("/Library/LaunchDaemons/com.morvavpn.helper.plist");
    return HelperInstallLayout{
        QStringLiteral("/Library/Application Support/MorvaVPN"),
        QStringLiteral("com.morvavpn.helper.plist"),
        plist,
        QStringLiteral("wheel"),
        {QStringLiteral("/bin/launchctl bootout system \"%1\" 2>/dev/null || true").arg(plist),
         QStringLiteral("/bin/launchctl bootstrap system \"%1\"").arg(plist)},
    };
}

HelperInstallLayout HelperInstallLayout::linux()
{
    const QString unit = QStringLiteral("com.morvavpn.helper.service");
    return HelperInstallLayout{
        QStringLiteral("/opt/morvavpn"),
        unit,
        QStringLiteral("/etc/systemd/system/") + unit,
        QStringLiteral("root"),
        {QStringLiteral("/bin/systemctl daemon-reload"),
         QStringLiteral("/bin/systemctl enable %1").arg(unit),
         QStringLiteral("/bin/systemctl restart %1").arg(unit)},
    };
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
    return {QStringLiteral("morva-vpn-helper"), QStringLiteral("sing-box"), layout.serviceFileName};
}

QString helperInstallScript(const HelperInstallLayout &layout, const QString &stagingDir,
                            const QStringList &fingerprints)
{
    const QStringList names = helperPayloadNames(layout);
    const QString staged = stagingDir + QLatin1Char('/');
    const QString support = layout.supportDir + QLatin1Char('/');

    QStringList lines;
    lines << QStringLiteral("set -e");
    lines << QStringLiteral("mkdir -p \"%1\"").arg(layout.supportDir);
    lines << QStringLiteral(
        "check() { [ \"$(/usr/bin/shasum -a 256 \"$1\" | cut -d' ' -f1)\" = \"$2\" ] || exit 3; }");
    for (qsizetype i = 0; i < names.size(); ++i)
        lines << QStringLiteral("check \"%1%2\" \"%3\"").arg(staged, names[i], fingerprints.value(i));

    const auto install = [&](const QString &mode, const QString &name, const QString &target) {
        return QStringLiteral("/usr/bin/install -m %1 -o root -g %2 \"%3%4\" \"%5\"")
            .arg(mode, layout.group, staged, name, target);
    };
    lines << install(QStringLiteral("0755"), names[0], support + names[0]);
    lines << install(QStringLiteral("0755"), names[1], support + names[1]);
    lines << install(QStringLiteral("0644"), names[2], layout.serviceFilePath);
    lines << layout.activateLines;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString privilegedShellCommand(const QByteArray &scriptBase64, const QString &base64DecodeFlag)
{
    return QStringLiteral("echo %1 | /usr/bin/base64 %2 | /bin/sh")
        .arg(QString::fromLatin1(scriptBase64), base64DecodeFlag);
}

} // namespace morva
