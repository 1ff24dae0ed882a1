// morvavpn-cli status, connect and disconnect against the real daemon (in this
// process, on a background thread) with the stand-in sing-box.

#include "helper_fixture.h"

#include <QProcess>
#include <QTest>

#include <unistd.h>

using morva::helper::test::HelperFolder;
using morva::helper::test::RunningHelper;

namespace morva {

namespace {

// A run that never finished keeps status -1 and an empty text, which matches none of the exit
// codes 0, 1 and 2 the tests compare with.
struct CliRun {
    int status = -1;
    QString out;
};

// Blocking here is fine because the daemon answers on its own thread. The output is trimmed so
// that tests can compare it with the bare words, without the line end.
CliRun runCli(const QStringList &arguments)
{
    QProcess cli;
    cli.start(QStringLiteral(MORVAVPN_CLI_PATH), arguments);
    // False means the program did not start or was still running after 60 seconds; both give the
    // default CliRun.
    if (!cli.waitForFinished(60'000))
        return {};
    return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()).trimmed()};
}

const QString kLink = QStringLiteral(
    "trojan://secret@eu1.example.net:443?security=tls&sni=eu1.example.net#EU");

} // namespace

class TunnelCliTest : public QObject {
    Q_OBJECT

    std::unique_ptr<HelperFolder> folder;
    std::unique_ptr<RunningHelper> daemon;
    QString socket;

private slots:
    void init()
    {
        // The daemon is built from the folder, so the folder comes first here and goes last in
        // cleanup().
        folder = std::make_unique<HelperFolder>();
        daemon = std::make_unique<RunningHelper>(*folder);
        if (::getuid() != 0)
            daemon->setConsoleUser(static_cast<int>(::getuid()));
        socket = QString::fromStdString(folder->paths().socketPath);
    }
    void cleanup()
    {
        daemon.reset();
        folder.reset();
    }

    void connectStatusDisconnect()
    {
        QCOMPARE(runCli({"status", "--socket", socket}).out, QStringLiteral("STOPPED"));

        const CliRun connected = runCli({"connect", "--socket", socket, kLink});
        QCOMPARE(connected.out, QStringLiteral("connected"));
        QCOMPARE(connected.status, 0);
        QCOMPARE(runCli({"status", "--socket", socket}).out, QStringLiteral("RUNNING"));

        const CliRun disconnected = runCli({"disconnect", "--socket", socket});
        QCOMPARE(disconnected.out, QStringLiteral("disconnected"));
        QCOMPARE(disconnected.status, 0);
        QCOMPARE(runCli({"status", "--socket", socket}).out, QStringLiteral("STOPPED"));
    }

    void failuresAreReportedWithTheirText()
    {
        // This link has neither a password nor a host. Only the start of the message is compared,
        // since the text inside the brackets is free to vary.
        const CliRun badLink = runCli({"connect", "--socket", socket, "trojan://@:443"});
        QCOMPARE(badLink.status, 1);
        QVERIFY2(badLink.out.startsWith(QLatin1String("error SingboxConfigException(")), qPrintable(badLink.out));

        // A folder without sing-box: the daemon refuses the start.
        daemon.reset();
        folder = std::make_unique<HelperFolder>(false);
        daemon = std::make_unique<RunningHelper>(*folder);
        // The new folder has its own socket path; the one stored by init() belongs to the folder
        // just replaced.
        socket = QString::fromStdString(folder->paths().socketPath);
        // The link is the one that connected above, so the failure can only come from the daemon,
        // whose reply follows the "helper_start_failed:" prefix.
        const CliRun refused = runCli({"connect", "--socket", socket, kLink});
        QCOMPARE(refused.status, 1);
        QCOMPARE(refused.out, QStringLiteral("error helper_start_failed:ERR singbox_missing"));
    }

    void badUsage()
    {
        // Wrong usage exits with 2, which keeps it apart from the 1 of a failed command. First the
        // link is missing, then there is one word too many.
        QCOMPARE(runCli({"connect", "--socket", socket}).status, 2);
        QCOMPARE(runCli({"status", "extra"}).status, 2);
    }
};

} // namespace morva

QTEST_GUILESS_MAIN(morva::TunnelCliTest)
#include "tunnel_cli_test.moc"
