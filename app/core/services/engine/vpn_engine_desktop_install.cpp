// Installing the helper daemon on demand: the part of the desktop engine that
// makes sure something answers on the helper's socket before a connection.

#include "services/engine/helper_client.h"
#include "services/engine/payload_folder_trust.h"
#include "services/engine/vpn_engine_desktop.h"
#include "utils/process_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <qcoro/qcorotimer.h>

#include <unistd.h>

namespace morva {

namespace {

constexpr std::chrono::minutes kAuthorisationLimit{10};

#ifdef __APPLE__
constexpr auto kBase64DecodeFlag = "-D";
#else
constexpr auto kBase64DecodeFlag = "-d";
#endif

QCoro::Task<bool> runWithAdministratorRights(PrivilegedCommand command)
{
#ifdef __APPLE__
    const Invocation invocation = macosAdministratorInvocation(command);
#else
    const Invocation invocation = linuxAdministratorInvocation(command);
#endif
    const auto result = co_await runProcess(invocation.program, invocation.arguments, kAuthorisationLimit);
    co_return result && result->exitCode == 0;
}

} // namespace

HelperInstallSource HelperInstallSource::system()
{
    HelperInstallSource source;
    source.executableDir = QCoreApplication::applicationDirPath();
    if (qEnvironmentVariableIsSet("MORVA_HELPER_DIR"))
        source.helperDirEnv = qEnvironmentVariable("MORVA_HELPER_DIR");
    source.runPrivileged = runWithAdministratorRights;
    return source;
}

QCoro::Task<bool> VpnEngineDesktop::requestPermission()
{
    QPointer<VpnEngineDesktop> self(this);
    switch (co_await m_helper.ping()) {
    case HelperPing::answered: co_return true;
    case HelperPing::refused:
        // A daemon runs but does not serve this user. Installing again would
        // ask for a password and restart it, dropping the console user's tunnel.
        co_return false;
    case HelperPing::noAnswer: break;
    }
    if (!self || !co_await _installHelper() || !self)
        co_return false;
    for (int i = 0; i < m_timings.installPings; ++i) {
        const HelperPing outcome = co_await m_helper.ping();
        if (outcome != HelperPing::noAnswer)
            co_return outcome == HelperPing::answered;
        co_await QCoro::sleepFor(m_timings.installPingGap);
        if (!self)
            co_return false;
    }
    co_return co_await m_helper.ping() == HelperPing::answered;
}

std::optional<QString> VpnEngineDesktop::_payloadDir() const
{
    const QString bundled = bundledPayloadDir(m_install.executableDir);
    if (QFileInfo::exists(bundled + QLatin1String("/sing-box"))
        && QFileInfo::exists(bundled + QLatin1String("/morva-vpn-helper")))
        return bundled;
    // Only sing-box is looked for here; the other files are checked before installing.
    if (!m_install.helperDirEnv || !QFileInfo::exists(*m_install.helperDirEnv + QLatin1String("/sing-box")))
        return std::nullopt;
    if (const std::optional<QString> refusal = payloadFolderRefusal(*m_install.helperDirEnv, ::getuid())) {
        qWarning("MORVA_HELPER_DIR is not used: %s", qPrintable(*refusal));
        return std::nullopt;
    }
    return *m_install.helperDirEnv;
}

QCoro::Task<std::optional<QString>> VpnEngineDesktop::_sha256(QString path)
{
    // Named rather than braced in the call: GCC 12 miscompiles an initializer
    // list inside a co_await expression.
    QStringList arguments;
    arguments << QStringLiteral("-a") << QStringLiteral("256") << path;
    const auto result = co_await runProcess(QStringLiteral("/usr/bin/shasum"), arguments, m_timings.fingerprintLimit);
    if (!result || result->exitCode != 0)
        co_return std::nullopt;
    const QString digest
        = QString::fromUtf8(result->standardOutput).trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
    if (digest.isEmpty())
        co_return std::nullopt;
    co_return digest;
}

QCoro::Task<bool> VpnEngineDesktop::_installHelper()
{
    const std::optional<QString> dir = _payloadDir();
    if (!dir)
        co_return false;

    // Copied before the first wait: the engine may be gone when the user answers.
    const HelperInstallLayout layout = m_install.layout;
    const PrivilegedRunner runPrivileged = m_install.runPrivileged;
    if (!runPrivileged)
        co_return false;
    QPointer<VpnEngineDesktop> self(this);
    const QStringList names = helperPayloadNames(layout);
    QStringList fingerprints;
    for (const QString &name : names) {
        const QString path = *dir + QLatin1Char('/') + name;
        if (!QFileInfo::exists(path))
            co_return false;
        const std::optional<QString> digest = co_await _sha256(path);
        // Checked here too: the fingerprints also go into the administrator's prompt.
        if (!digest || !isSha256Digest(*digest) || !self)
            co_return false;
        fingerprints << *digest;
    }

    // Removed with everything in it when this call ends, whatever the outcome.
    QTemporaryDir staging(QStringLiteral("/tmp/morvavpn_install_XXXXXX"));
    if (!staging.isValid())
        co_return false;
    for (const QString &name : names) {
        if (!QFile::copy(*dir + QLatin1Char('/') + name, staging.filePath(name)))
            co_return false;
    }

    const QString script = helperInstallScript(layout, staging.path(), fingerprints);
    // Named, not braced in the call: see _sha256.
    PrivilegedCommand command;
    command.shellCommand = privilegedShellCommand(script.toUtf8().toBase64(), QLatin1String(kBase64DecodeFlag));
    command.names = names;
    command.fingerprints = fingerprints;
    co_return co_await runPrivileged(std::move(command));
}

} // namespace morva
