// The real MorvaVPN program on a virtual display with trayer as the tray host,
// the real helper daemon (in this process, over a temporary socket, with the
// stand-in sing-box) and the stand-in notification service on the private
// session bus: the tray icon, its menu, closing the window, a second start and
// quitting while connected.

#include "helper_fixture.h"
#include "x11_probe.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <signal.h>

#include <functional>

using morva::helper::test::HelperFolder;
using morva::helper::test::RunningHelper;
using morva::helper::test::sendRequest;
using morva::test::X11Probe;

namespace morva {

namespace {

constexpr int kPatience = 60'000;  // a loaded machine starts programs slowly
const QString kProgram = QStringLiteral("MorvaVPN");
const QSize kWindowSize(460, 860);
// The stand-in sing-box ignores SIGTERM for this server, so stopping the tunnel
// takes the daemon's whole grace period.
const QString kServerLink = QStringLiteral("trojan://secret@ignore-term:443?security=tls&sni=eu1.example.net#EU");
constexpr std::chrono::milliseconds kStopGrace{1500};

// A child process that is ended (and reaped) when this goes away.
class Child {
public:
    Child() { m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel); }
    ~Child() { stop(); }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    bool start(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.start(program, arguments);
        return m_process.waitForStarted(kPatience);
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10'000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // The way a crash ends it: nothing is cleaned up.
    void crash()
    {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL);
        m_process.waitForFinished();
    }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};

// Which of the two tray images a tray icon window shows, told apart by their
// colours: black strokes for the plain one, the violet shield for the
// connected one.
enum class IconLook { blank, plain, connected };

IconLook lookOf(const QByteArray &pixels)
{
    int dark = 0;
    int violet = 0;
    // 32 bits a pixel, blue first (the 24-bit visual of Xvfb).
    for (qsizetype at = 0; at + 3 < pixels.size(); at += 4) {
        const int blue = static_cast<uchar>(pixels[at]);
        const int green = static_cast<uchar>(pixels[at + 1]);
        const int red = static_cast<uchar>(pixels[at + 2]);
        if (red < 0x60 && green < 0x60 && blue < 0x60)
            ++dark;
        if (blue > 0xC0 && red > green + 0x18 && blue > green + 0x60)
            ++violet;
    }
    constexpr int kEnough = 20;  // a few antialiased edge pixels do not count
    if (violet >= kEnough)
        return IconLook::connected;
    return dark >= kEnough ? IconLook::plain : IconLook::blank;
}

// Runs xdotool, the stand-in for a person's mouse and keyboard.
bool xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(kPatience) && tool.exitCode() == 0;
}

} // namespace

class TrayGuiTest : public QObject {
    Q_OBJECT

    X11Probe x;
    std::unique_ptr<HelperFolder> folder;
    std::unique_ptr<RunningHelper> daemon;
    std::unique_ptr<Child> trayer;
    std::unique_ptr<Child> notifications;

    QString socketPath() const { return QString::fromStdString(folder->paths().socketPath); }
    QByteArray helperStatus() const { return sendRequest(folder->paths().socketPath, "STATUS\n").trimmed(); }

    QProcessEnvironment programEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("MORVA_TEST_HELPER_SOCKET"), socketPath());
        environment.insert(QStringLiteral("MORVA_TEST_SERVER"), kServerLink);
        return environment;
    }

    bool startProgram(Child &program)
    {
        return program.start(QStringLiteral(MORVAVPN_PATH), {}, programEnvironment());
    }

    // The program's main window once it is shown; 0 when it never is.
    xcb_window_t waitForWindow()
    {
        xcb_window_t window = 0;
        const bool shown = QTest::qWaitFor(
            [&] { return (window = x.topLevel(kProgram, kWindowSize)) != 0 && x.isViewable(window); }, kPatience);
        return shown ? window : 0;
    }

    IconLook iconLook(xcb_window_t icon) const { return lookOf(x.pixels(icon)); }

    // Opens the tray menu with the mouse button on the icon, types keys into
    // it and lets go of the button, until `done` holds. Right after its window
    // went away the program may still turn inactive, which closes a menu
    // opened meanwhile; like a person, the test then tries once more.
    void chooseFromTrayMenu(xcb_window_t icon, xcb_window_t window, const QStringList &keys,
                            const std::function<bool()> &done)
    {
        for (int attempt = 0; attempt < 3 && !done(); ++attempt) {
            QVERIFY(xdotool({"mousemove", "--window", QString::number(icon), "8", "8", "mousedown", "1"}));
            const bool open = QTest::qWaitFor([&] { return x.shownPopUp(kProgram, window) != 0; }, kPatience / 3);
            if (open) {
                QVERIFY(xdotool(QStringList{"key"} + keys));
                QVERIFY(QTest::qWaitFor([&] { return x.shownPopUp(kProgram, window) == 0; }, kPatience / 3));
            }
            QVERIFY(xdotool({"mouseup", "1"}));
            if (QTest::qWaitFor(done, kPatience / 3))
                break;
        }
        QVERIFY2(done(), qPrintable(QStringLiteral("choosing with %1 from the tray menu had no effect").arg(keys.join(' '))));
    }

    void startTrayer()
    {
        trayer = std::make_unique<Child>();
        QVERIFY(trayer->start(QStringLiteral("trayer"),
                              {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "200",
                               "--heighttype", "pixel", "--height", "32"},
                              QProcessEnvironment::systemEnvironment()));
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (xcb_window_t window : x.children(x.root())) {
                    if (x.windowClass(window) == QStringList{"panel", "trayer"} && x.isViewable(window))
                        return true;
                }
                return false;
            }(),
            kPatience);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(x.isConnected(), "needs an X display (run under with-virtual-display.sh)");
    }

    void init()
    {
        folder = std::make_unique<HelperFolder>();
        auto timings = RunningHelper::fastTimings();
        timings.terminateGrace = kStopGrace;
        daemon = std::make_unique<RunningHelper>(*folder, timings);
        notifications = std::make_unique<Child>();
        notifications->process().setProcessChannelMode(QProcess::SeparateChannels);
        QVERIFY(notifications->start(QStringLiteral(FAKE_NOTIFICATIONS_PATH), {}, QProcessEnvironment::systemEnvironment()));
        QVERIFY(notifications->process().waitForReadyRead(kPatience));
        QCOMPARE(notifications->process().readLine().trimmed(), QByteArray("ready"));
    }

    void cleanup()
    {
        trayer.reset();
        notifications.reset();
        if (daemon)
            daemon->shutDownAndStopTunnel();
        daemon.reset();
        folder.reset();
    }

    void trayFollowsTheTunnelAndQuitStopsIt()
    {
        startTrayer();
        Child program;
        QVERIFY(startProgram(program));
        const xcb_window_t window = waitForWindow();
        QVERIFY(window != 0);
        xcb_window_t icon = 0;
        QTRY_VERIFY_WITH_TIMEOUT((icon = x.trayIcon(kProgram)) != 0, kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(iconLook(icon), IconLook::plain, kPatience);
        QCOMPARE(helperStatus(), QByteArray("STOPPED"));

        // The first item that can be chosen is "Connect".
        chooseFromTrayMenu(icon, window, {"Down", "Return"}, [&] { return helperStatus() == "RUNNING"; });
        QTRY_COMPARE_WITH_TIMEOUT(iconLook(icon), IconLook::connected, kPatience);

        // The notification service heard about it, in the interface language.
        QTRY_VERIFY_WITH_TIMEOUT(notifications->process().canReadLine(), kPatience);
        const QJsonObject shown = QJsonDocument::fromJson(notifications->process().readLine()).object();
        QCOMPARE(shown.value("summary").toString(), QStringLiteral("VPN Connected"));
        QCOMPARE(shown.value("body").toString(), QStringLiteral("Server: EU"));

        // Closing the window hides it; the tunnel and the connected icon stay.
        x.requestClose(window);
        QTRY_VERIFY_WITH_TIMEOUT(!x.isViewable(window), kPatience);
        QVERIFY(program.running());
        QCOMPARE(helperStatus(), QByteArray("RUNNING"));
        QCOMPARE(iconLook(icon), IconLook::connected);

        // "Disconnect", then "Show Window".
        chooseFromTrayMenu(icon, window, {"Down", "Down", "Return"}, [&] { return x.isViewable(window); });
        QCOMPARE(helperStatus(), QByteArray("RUNNING"));

        // "Quit" is the last item. The program ends with its window, and the
        // daemon removes the pid file only once sing-box is gone: a program
        // that ended while the file was still there went before the tunnel.
        chooseFromTrayMenu(icon, window, {"Up", "Return"}, [&] { return !program.running(); });
        QVERIFY2(!QFile::exists(QString::fromStdString(folder->paths().pidPath)),
                 "the program ended while the tunnel was still being stopped");
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 0);
        QCOMPARE(helperStatus(), QByteArray("STOPPED"));
        QVERIFY(!notifications->process().canReadLine());  // the user asked: nothing to say
    }

    // The first close hides the window, whether it comes as soon as the window
    // shows (before the tray has started) or as soon as the tray icon shows.
    void theFirstCloseHidesTheWindow_data()
    {
        QTest::addColumn<bool>("afterTheIcon");
        QTest::newRow("as soon as the window shows") << false;
        QTest::newRow("as soon as the tray icon shows") << true;
    }

    void theFirstCloseHidesTheWindow()
    {
        QFETCH(bool, afterTheIcon);
        startTrayer();
        Child program;
        QVERIFY(startProgram(program));
        const xcb_window_t window = waitForWindow();
        QVERIFY(window != 0);
        if (afterTheIcon)
            QTRY_VERIFY_WITH_TIMEOUT(x.trayIcon(kProgram) != 0, kPatience);

        x.requestClose(window);
        QTRY_VERIFY_WITH_TIMEOUT(!x.isViewable(window), kPatience);
        // Still hidden once the tray is there to bring it back.
        QTRY_VERIFY_WITH_TIMEOUT(x.trayIcon(kProgram) != 0, kPatience);
        QVERIFY(!x.isViewable(window));
        QVERIFY(program.running());
    }

    void aSecondStartBringsTheWindowBack()
    {
        startTrayer();
        Child first;
        QVERIFY(startProgram(first));
        const xcb_window_t window = waitForWindow();
        QVERIFY(window != 0);
        x.requestClose(window);
        QTRY_VERIFY_WITH_TIMEOUT(!x.isViewable(window), kPatience);

        Child second;
        QVERIFY(startProgram(second));
        QVERIFY(second.process().waitForFinished(kPatience));
        QCOMPARE(second.process().exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(x.isViewable(window), kPatience);
        QVERIFY(first.running());

        // A crash leaves the socket behind; the next start takes it over.
        first.crash();
        QTRY_VERIFY_WITH_TIMEOUT(x.topLevel(kProgram, kWindowSize) == 0, kPatience);
        Child third;
        QVERIFY(startProgram(third));
        const xcb_window_t thirdWindow = waitForWindow();
        QVERIFY(thirdWindow != 0);
        QVERIFY(third.running());

        // And it is the one a fourth start finds.
        x.requestClose(thirdWindow);
        QTRY_VERIFY_WITH_TIMEOUT(!x.isViewable(thirdWindow), kPatience);
        Child fourth;
        QVERIFY(startProgram(fourth));
        QVERIFY(fourth.process().waitForFinished(kPatience));
        QCOMPARE(fourth.process().exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(x.isViewable(thirdWindow), kPatience);
    }

    void withoutATrayClosingTheWindowQuits()
    {
        Child program;
        QVERIFY(startProgram(program));
        const xcb_window_t window = waitForWindow();
        QVERIFY(window != 0);
        x.requestClose(window);
        QVERIFY(program.process().waitForFinished(kPatience));
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 0);
    }
};

} // namespace morva

QTEST_GUILESS_MAIN(morva::TrayGuiTest)
#include "tst_tray_gui.moc"
