// START, STOP and STATUS against the stand-in sing-box: the pid file, the order of
// stopping and writing, SIGKILL for a process that ignores SIGTERM, and that only the
// daemon's own sing-box is ever signalled.
#include "helper_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace morva::helper;
using namespace morva::helper::test;

namespace {

// The server name goes into the JSON without escaping, so it must hold no quote or backslash. It
// is also the one part that differs between these START requests, which is how the tests ask for
// special cases with names such as ignore-term and exit-now.
QByteArray outboundFor(const char* server)
{
    return QByteArray(R"({"type":"vless","tag":"proxy","server":")") + server
        + R"(","server_port":443,"uuid":"b831381d-6324-4d53-ad4f-8cda48b30811"})";
}

// An unreadable file gives the text <missing>, which differs from an empty file and from any
// digits. Read as a pid it becomes 0, and processExists(0) is true because it asks about the
// caller's own process group, so a lost pid file cannot pass for an ended process.
QByteArray readFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Signal 0 delivers nothing and only asks whether the pid can be signalled. A zombie still counts
// as existing, so false for a child means it has ended and has also been collected.
bool processExists(pid_t pid) { return ::kill(pid, 0) == 0; }

// Splitting leaves an empty part after the last line break: "a\nb\n" gives three parts. Dropping
// empty parts makes size() the number of logged events and at(n) the n-th of them.
QList<QByteArray> logLines(const HelperFolder& folder)
{
    QList<QByteArray> lines = folder.fakeLog().split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

// A child that blocks every signal it can, so that one sent to it stays pending
// where /proc shows it, instead of ending it at some later moment.
pid_t startSignalRecorder()
{
    // A failed fork returns -1 to the caller, which has to check for it before using the value as
    // a pid.
    const pid_t child = ::fork();
    if (child == 0) {
        // SIGKILL and SIGSTOP cannot be blocked even with a full set, so the test can still end
        // the child with SIGKILL.
        sigset_t all;
        ::sigfillset(&all);
        ::sigprocmask(SIG_BLOCK, &all, nullptr);
        // The child must never leave this loop, or it would return into the test and run the rest
        // of it a second time.
        for (;;)
            ::pause();
    }
    return child;
}

// Whether anything was sent to the recorder: a pending signal, or it has ended (only
// SIGKILL can end it).
bool wasSignalled(pid_t recorder)
{
    // With WNOHANG, waitid also returns 0 when the child is still running. The zeroed si_pid tells
    // the two cases apart: it stays 0 unless an ended child was found.
    siginfo_t info{};
    // WNOWAIT leaves an ended child uncollected, so the caller's own waitpid still finds it. An
    // error from waitid counts as signalled, which makes the test fail instead of passing on no
    // evidence.
    if (::waitid(P_PID, static_cast<id_t>(recorder), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0)
        return true;
    QFile status(QStringLiteral("/proc/%1/status").arg(recorder));
    if (!status.open(QIODevice::ReadOnly))
        return true;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // SigPnd holds signals pending for the thread, ShdPnd those for the whole process, where
        // kill() puts them. Both labels are seven characters long, and a hexadecimal mask follows.
        // Signal n sets bit n-1, so a pending SIGTERM (15) reads 0000000000004000, which parses to
        // a value other than 0.
        if ((line.startsWith("SigPnd:") || line.startsWith("ShdPnd:")) && line.mid(7).trimmed().toULongLong(nullptr, 16) != 0)
            return true;
    }
    return false;
}

} // namespace

class TestHelperSupervision : public QObject {
    Q_OBJECT

private slots:
    void startStatusStop();
    void restartStopsTheOldProcessBeforeWriting();
    void refusedOutboundLeavesTheTunnelRunning();
    void processIgnoringTermIsKilled();
    void processThatEndedReadsStopped();
    void pidFileContent_data();
    void pidFileContent();
    void strangerWithRecordedPidIsNeverSignalled();
    void restartedDaemonFindsItsSingbox();
    void startFailures_data();
    void startFailures();
    void unsafeInstallIsNeverRun_data();
    void unsafeInstallIsNeverRun();
};

void TestHelperSupervision::startStatusStop()
{
    HelperFolder folder;
    RunningHelper helper(folder);
    const auto& paths = folder.paths();

    QCOMPARE(sendRequest(paths.socketPath, startRequest(outboundFor("a.example"))), QByteArray("OK\n"));
    QCOMPARE(sendRequest(paths.socketPath, "STATUS\n"), QByteArray("RUNNING\n"));

    // The pid file holds only the digits of the launched process's pid.
    const QByteArray pidText = readFile(paths.pidPath);
    QVERIFY2(!pidText.isEmpty() && std::all_of(pidText.begin(), pidText.end(), ::isdigit), pidText.constData());
    // The log line comes from the launched process itself, so the test polls for it and does not
    // expect it the moment START has answered.
    QTRY_COMPARE(logLines(folder).size(), 1);
    // The stand-in inherits none of the daemon's sockets.
    QCOMPARE(logLines(folder).at(0), "start " + pidText + " sockets=none");

    struct stat info {};
    QCOMPARE(::stat(paths.configPath.c_str(), &info), 0);
    // The mask strips the file type bits, so 0100600 compares as 0600. The document carries the
    // outbound's credentials, hence no access for group or others.
    QCOMPARE(info.st_mode & 0777, 0600u);

    QCOMPARE(sendRequest(paths.socketPath, "STOP\n"), QByteArray("OK\n"));
    QCOMPARE(sendRequest(paths.socketPath, "STATUS\n"), QByteArray("STOPPED\n"));
    // STOP removes the pid file but leaves the document in place.
    QVERIFY(!QFile::exists(QString::fromStdString(paths.pidPath)));
    QVERIFY(QFile::exists(QString::fromStdString(paths.configPath)));
    // Read without polling: STOP may answer only once the process has ended, so its term line must
    // be in the log by now.
    QCOMPARE(logLines(folder).at(1), "term " + pidText + " config-unchanged=1");
    QTRY_VERIFY(!processExists(pidText.toInt()));
}

void TestHelperSupervision::restartStopsTheOldProcessBeforeWriting()
{
    HelperFolder folder;
    RunningHelper helper(folder);
    const auto& paths = folder.paths();

    QCOMPARE(sendRequest(paths.socketPath, startRequest(outboundFor("first.example"))), QByteArray("OK\n"));
    const QByteArray firstPid = readFile(paths.pidPath);
    // Waiting for the first start line fixes the order of the log. If the second START came
    // sooner, SIGTERM could reach the old process before it had logged anything, and the positions
    // checked below would shift.
    QTRY_COMPARE(logLines(folder).size(), 1);

    QCOMPARE(sendRequest(paths.socketPath, startRequest(outboundFor("second.example"))), QByteArray("OK\n"));
    const QByteArray secondPid = readFile(paths.pidPath);
    QVERIFY(secondPid != firstPid);
    // Three events are expected: the first start, its term, and the second start.
    QTRY_COMPARE(logLines(folder).size(), 3);
    // SIGTERM reached the old process while the old document was still in place.
    QCOMPARE(logLines(folder).at(1), "term " + firstPid + " config-unchanged=1");
    QCOMPARE(logLines(folder).at(2), "start " + secondPid + " sockets=none");
    QVERIFY(readFile(paths.configPath).contains("second.example"));
}

// An outbound has to be checked before the running process or its files are touched, so a refused
// START must leave everything as it was.
void TestHelperSupervision::refusedOutboundLeavesTheTunnelRunning()
{
    HelperFolder folder;
    RunningHelper helper(folder);
    const auto& paths = folder.paths();
    QCOMPARE(sendRequest(paths.socketPath, startRequest(outboundFor("a.example"))), QByteArray("OK\n"));
    const QByteArray pid = readFile(paths.pidPath);
    const QByteArray config = readFile(paths.configPath);

    // The type is matched with its case: VLESS is refused although vless is accepted.
    QCOMPARE(sendRequest(paths.socketPath, startRequest(R"({"type":"VLESS"})")), QByteArray("ERR outbound_type\n"));
    // A second key that differs from type only in case makes the whole outbound bad, so no reader
    // that ignores case could take tor for the type.
    QCOMPARE(sendRequest(paths.socketPath, startRequest(R"({"type":"vless","TYPE":"tor"})")),
             QByteArray("ERR bad_outbound\n"));
    // Valid JSON is not enough; the outbound has to be an object, and an array is refused.
    QCOMPARE(sendRequest(paths.socketPath, startRequest("[1]")), QByteArray("ERR bad_outbound\n"));

    QCOMPARE(sendRequest(paths.socketPath, "STATUS\n"), QByteArray("RUNNING\n"));
    // An unchanged pid rules out a restart, and the byte-for-byte equal document rules out a
    // rewrite.
    QCOMPARE(readFile(paths.pidPath), pid);
    QCOMPARE(readFile(paths.configPath), config);
}

void TestHelperSupervision::processIgnoringTermIsKilled()
{
    HelperFolder folder;
    RunningHelper helper(folder); // 300 ms grace instead of 5 s
    const auto& paths = folder.paths();
    QCOMPARE(sendRequest(paths.socketPath, startRequest(outboundFor("ignore-term"))), QByteArray("OK\n"));
    const pid_t pid = readFile(paths.pidPath).toInt();
    // STOP waits until the process has logged its start. A SIGTERM that arrived during the launch
    // could end it at once, and the time measured below would be too short.
    QTRY_COMPARE(logLines(folder).size(), 1);

    QElapsedTimer timer;
    timer.start();
    QCOMPARE(sendRequest(paths.socketPath, "STOP\n"), QByteArray("OK\n"));
    // The grace was waited out (a few ms of timer rounding allowed), not skipped.
    QVERIFY2(timer.elapsed() >= 250, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!QFile::exists(QString::fromStdString(paths.pidPath)));
    // Killed and collected: the pid no longer names any process.
    QTRY_VERIFY(!processExists(pid));
    // Still only the start line: the process logged no term, so it was not SIGTERM that ended it.
    QCOMPARE(logLines(folder).size(), 1);
}

void TestHelperSupervision::processThatEndedReadsStopped()
{
    HelperFolder folder;
    RunningHelper helper(folder);
    const auto& paths = folder.paths();
    QCOMPARE(sendRequest(paths.socketPath, startRequest(outboundFor("exit-now"))), QByteArray("OK\n"));
    const pid_t pid = readFile(paths.pidPath).toInt();
    // Collected by the daemon without any request, so it does not linger as a zombie.
    QTRY_VERIFY(!processExists(pid));
    // The pid file still names the ended process, so STATUS has to look at the process and not
    // just at the file.
    QCOMPARE(sendRequest(paths.socketPath, "STATUS\n"), QByteArray("STOPPED\n"));
    // Neither the process's end nor STATUS removes the pid file. STOP does, and it answers OK even
    // with nothing left to end.
    QVERIFY(QFile::exists(QString::fromStdString(paths.pidPath)));
    QCOMPARE(sendRequest(paths.socketPath, "STOP\n"), QByteArray("OK\n"));
    QVERIFY(!QFile::exists(QString::fromStdString(paths.pidPath)));
}

// The %1 in each row is replaced with 4242 by the test, so a row marked true must give exactly
// that number.
void TestHelperSupervision::pidFileContent_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("isPid");
    QTest::newRow("digits") << QByteArray("%1") << true;
    QTest::newRow("spaces and line break") << QByteArray("  %1\n") << true;
    QTest::newRow("plus sign") << QByteArray("+%1") << true;
    // Zero and negative numbers are refused because kill() reads them as process groups: 0 is the
    // caller's own group, and -4242 is group 4242.
    QTest::newRow("zero") << QByteArray("0") << false;
    QTest::newRow("negative") << QByteArray("-%1") << false;
    QTest::newRow("letters") << QByteArray("%1abc") << false;
    // This is 2^32 + 1. Cut down to 32 bits it would become 1, the pid of the init process.
    QTest::newRow("beyond 32 bits") << QByteArray("4294967297") << false;
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("not UTF-8") << QByteArray("\xff%1") << false;
}

void TestHelperSupervision::pidFileContent()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, isPid);
    HelperFolder folder;
    HelperOptions options;
    // The daemon is built but serves no requests here; readPid() is called directly on the file
    // written below.
    Helper daemon(folder.paths(), options);
    const QByteArray text = QByteArray(content).replace("%1", "4242");
    QFile file(QString::fromStdString(folder.paths().pidPath));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    // Closing writes out the buffered text, which readPid() would otherwise not find in the file.
    file.close();
    const std::optional<pid_t> pid = daemon.readPid();
    QCOMPARE(pid.has_value(), isPid);
    if (isPid)
        QCOMPARE(*pid, 4242);
}

void TestHelperSupervision::strangerWithRecordedPidIsNeverSignalled()
{
    HelperFolder folder;
    RunningHelper helper(folder);
    const auto& paths = folder.paths();

    // A process that happens to hold the recorded pid (as after pid reuse).
    const pid_t stranger = startSignalRecorder();
    // This check also guards the clean-up: after a failed fork, kill(-1, SIGKILL) would go to
    // every process the user may signal.
    QVERIFY(stranger > 0);
    QFile pidFile(QString::fromStdString(paths.pidPath));
    QVERIFY(pidFile.open(QIODevice::WriteOnly));
    pidFile.write(QByteArray::number(stranger));
    pidFile.close();

    // The recorded pid belongs to a live process, yet the answer is STOPPED, because that process
    // is not the daemon's sing-box.
    QCOMPARE(sendRequest(paths.socketPath, "STATUS\n"), QByteArray("STOPPED\n"));
    QCOMPARE(sendRequest(paths.socketPath, "STOP\n"), QByteArray("OK\n"));
    QCOMPARE(sendRequest(paths.socketPath, startRequest(outboundFor("a.example"))), QByteArray("OK\n"));
    // The daemon signals before it answers, so by now any signal would be pending.
    const bool signalled = wasSignalled(stranger);
    ::kill(stranger, SIGKILL);
    ::waitpid(stranger, nullptr, 0);
    // Checked last, since a failing QVERIFY returns at once and would leave the recorder running
    // and uncollected.
    QVERIFY(!signalled);
}

void TestHelperSupervision::restartedDaemonFindsItsSingbox()
{
    HelperFolder folder;
    const auto& paths = folder.paths();
    // Held by pointer so that the first daemon can be destroyed before the second one takes over
    // the same folder and socket path.
    auto first = std::make_unique<RunningHelper>(folder);
    QCOMPARE(sendRequest(paths.socketPath, startRequest(outboundFor("a.example"))), QByteArray("OK\n"));
    const QByteArray pid = readFile(paths.pidPath);
    QTRY_COMPARE(logLines(folder).size(), 1);
    first->shutDown(); // the daemon goes away, sing-box keeps running
    first.reset();

    RunningHelper second(folder);
    // The second daemon launched nothing itself, so RUNNING can only come from what the first one
    // left in the folder.
    QCOMPARE(sendRequest(paths.socketPath, "STATUS\n"), QByteArray("RUNNING\n"));
    QCOMPARE(sendRequest(paths.socketPath, "STOP\n"), QByteArray("OK\n"));
    QCOMPARE(logLines(folder).at(1), "term " + pid + " config-unchanged=1");
    QCOMPARE(sendRequest(paths.socketPath, "STATUS\n"), QByteArray("STOPPED\n"));
}

// The last column shows the order inside start(): the document is written before sing-box is
// checked or launched, so it exists after each failure except that of writing it.
void TestHelperSupervision::startFailures_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("configWritten");
    QTest::newRow("sing-box missing") << "remove" << QByteArray("ERR singbox_missing\n") << true;
    QTest::newRow("sing-box not executable") << "chmod" << QByteArray("ERR singbox_missing\n") << true;
    QTest::newRow("sing-box cannot run") << "garbage" << QByteArray("ERR spawn\n") << true;
    QTest::newRow("support folder missing") << "nofolder" << QByteArray("ERR write_config\n") << false;
}

void TestHelperSupervision::startFailures()
{
    QFETCH(QString, setUp);
    QFETCH(QByteArray, reply);
    QFETCH(bool, configWritten);

    HelperFolder folder;
    // A copy, because the nofolder case points configPath at a folder that does not exist.
    HelperPaths paths = folder.paths();
    if (setUp == "remove") {
        ::unlink(paths.singboxPath.c_str());
    } else if (setUp == "chmod") {
        ::chmod(paths.singboxPath.c_str(), 0644);
    } else if (setUp == "garbage") {
        QFile file(QString::fromStdString(paths.singboxPath));
        // Truncating keeps the file's permissions. It therefore still counts as executable, and
        // the failure only shows when the system tries to run it.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a program\n");
    } else if (setUp == "nofolder") {
        paths.configPath = paths.supportDir + "/missing/active.json";
    }

    Helper daemon(paths, testOptions());
    // start() returns the reply without its line break, which is added here so that the table can
    // show replies as they look on the socket.
    QCOMPARE(QByteArray::fromStdString(daemon.start(outboundFor("a.example").toStdString()) + "\n"), reply);
    QCOMPARE(QFile::exists(QString::fromStdString(paths.configPath)), configWritten);
    QVERIFY(!QFile::exists(QString::fromStdString(paths.pidPath)));
    QVERIFY(!daemon.isTunnelRunning());
}

// Modes are octal; 0775 lets the group write and 0757 lets others. The folder is checked before
// the document is written and sing-box after it, hence configWritten is false for folder rows and
// true for sing-box rows.
void TestHelperSupervision::unsafeInstallIsNeverRun_data()
{
    QTest::addColumn<QString>("path"); // "folder" or "sing-box"
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("ownedByOther");
    QTest::addColumn<bool>("configWritten");
    QTest::newRow("folder writable by its group") << "folder" << 0775 << false << false;
    QTest::newRow("folder writable by others") << "folder" << 0757 << false << false;
    // The sticky bit only limits who may delete or rename entries; anyone could still add files,
    // so the folder is refused.
    QTest::newRow("folder open to all, sticky") << "folder" << 01777 << false << false;
    // Mode 0755 is acceptable in itself, so here the owner alone decides.
    QTest::newRow("folder of another owner") << "folder" << 0755 << true << false;
    QTest::newRow("sing-box writable by its group") << "sing-box" << 0775 << false << true;
    QTest::newRow("sing-box writable by others") << "sing-box" << 0757 << false << true;
    QTest::newRow("sing-box of another owner") << "sing-box" << 0755 << true << true;
}

void TestHelperSupervision::unsafeInstallIsNeverRun()
{
    QFETCH(QString, path);
    QFETCH(int, mode);
    QFETCH(bool, ownedByOther);
    QFETCH(bool, configWritten);

    HelperFolder folder;
    const HelperPaths& paths = folder.paths();
    HelperOptions options = testOptions();
    const std::string target = path == "folder" ? paths.supportDir : paths.singboxPath;
    if (ownedByOther && path == "folder") {
        // The folder is the test's own: the daemon is told to expect someone else.
        options.installOwner = ::geteuid() + 1;
    } else if (ownedByOther) {
        MORVA_NEEDS_ROOT("giving sing-box an owner other than its folder's");
        // A group of -1 leaves the group unchanged.
        QCOMPARE(::chown(target.c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)), 0);
    }
    // chmod ignores the umask, so the target gets exactly the mode of the row.
    QCOMPARE(::chmod(target.c_str(), static_cast<mode_t>(mode)), 0);

    Helper daemon(paths, options);
    const std::string reply = daemon.start(outboundFor("a.example").toStdString());
    QCOMPARE(QByteArray::fromStdString(reply), QByteArray("ERR unsafe_install"));
    QCOMPARE(QFile::exists(QString::fromStdString(paths.configPath)), configWritten);
    QVERIFY(!QFile::exists(QString::fromStdString(paths.pidPath)));
    // No sing-box was launched: a launch is recorded before START answers.
    QVERIFY(!daemon.isTunnelRunning());
}

QTEST_GUILESS_MAIN(TestHelperSupervision)
#include "tst_helper_supervision.moc"
