#include "grab_support.h"
#include "manual_motion.h"
#include "theme_test_support.h"

#include "platform/linux/system_appearance_linux.h"
#include "ui/theme/theme_context.h"
#include "ui/theme/theme_controller.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QtTest>

using namespace morva;
using Scheme = SystemAppearance::ColorScheme;

namespace {

// Settings are given to the portal in groups of four arguments: namespace, key, type and value.
// This is the namespace of most of them.
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");

// The stand-in portal as a child process, commanded line by line.
class FakePortal {
public:
    // Checks leave a test early when they fail, so the destructor has to end the child; a portal
    // left running would answer the reads of the next test.
    ~FakePortal() { stop(); }

    // True once the child has reported that it is ready. Its error output goes straight to the
    // test's own, which keeps standard output free for the replies that nextLine reads.
    bool start(const QStringList &arguments)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(FAKE_PORTAL_PATH), arguments);
        return m_process.waitForStarted() && nextLine() == "ready";
    }

    // Sends one line and blocks until its reply. The wait does not run the test's event loop, so a
    // change the command causes is delivered later, inside the spy's wait(). That is why the tests
    // can call wait() after command() without missing the signal.
    bool command(const QString &line)
    {
        m_process.write(line.toUtf8() + '\n');
        return nextLine() == "ok";
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        // The end of its input is the child's cue to leave. If it has not done so within
        // waitForFinished's default of 30 seconds it is killed, and the last wait collects it.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished())
            m_process.kill();
        m_process.waitForFinished();
    }

private:
    QByteArray nextLine()
    {
        // Output may arrive in pieces, so this waits until a whole line is there. After 10 seconds
        // of silence, or when the child has ended, the result is empty and matches neither "ready"
        // nor "ok".
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(10000))
                return {};
        }
        return m_process.readLine().trimmed();
    }

    QProcess m_process;
};

bool waitForReads(PortalSystemAppearance &appearance)
{
    // Reads that are already done will not signal again, and waiting for them would run into the
    // timeout.
    if (!appearance.isReading())
        return true;
    QSignalSpy finished(&appearance, &PortalSystemAppearance::readsFinished);
    return finished.wait(10000);
}

} // namespace

class SystemAppearanceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readsThePortal_data();
    void readsThePortal();
    void withoutPortalPrefersDark();
    void followsSettingChanged();
    void readsAPortalThatStartsLater();
    void interfaceFollowsTheSystem();
};

void SystemAppearanceTest::initTestCase()
{
    // A connection that failed has no interface object, so this check must come before the one
    // that uses it.
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY2(bus.isConnected(), "runs on a private session bus: dbus-run-session -- tst_system_appearance");
    // Never talk to a real desktop's portal.
    QVERIFY(!bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop")));
}

void SystemAppearanceTest::readsThePortal_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Scheme>("scheme");
    QTest::addColumn<bool>("reducedMotion");

    const QString gnome = QStringLiteral("org.gnome.desktop.interface");
    // The three helpers each build one group of four; adding two lists gives the portal two
    // settings.
    const auto scheme = [&](const char *type, const char *value) {
        return QStringList{kAppearance, QStringLiteral("color-scheme"), QString::fromLatin1(type),
                           QString::fromLatin1(value)};
    };
    const auto reduced = [&](const char *value) {
        return QStringList{kAppearance, QStringLiteral("reduced-motion"), QStringLiteral("u"),
                           QString::fromLatin1(value)};
    };
    const auto animations = [&](const char *value) {
        return QStringList{gnome, QStringLiteral("enable-animations"), QStringLiteral("b"),
                           QString::fromLatin1(value)};
    };

    QTest::newRow("prefers dark") << scheme("u", "1") << Scheme::Dark << false;
    QTest::newRow("prefers light") << scheme("u", "2") << Scheme::Light << false;
    QTest::newRow("no preference") << scheme("u", "0") << Scheme::NoPreference << false;
    // Values other than 1 and 2 count as no preference, and in the next row a "2" sent as a string
    // is not converted to a number.
    QTest::newRow("value out of range") << scheme("u", "7") << Scheme::NoPreference << false;
    QTest::newRow("value of the wrong type") << scheme("s", "2") << Scheme::NoPreference << false;
    QTest::newRow("no such key") << QStringList() << Scheme::NoPreference << false;
    QTest::newRow("portal without ReadOne")
        << QStringList{QStringLiteral("--no-read-one")} + scheme("u", "2") << Scheme::Light << false;
    QTest::newRow("reduced motion asked") << scheme("u", "2") + reduced("1") << Scheme::Light << true;
    QTest::newRow("reduced motion not asked") << reduced("0") << Scheme::NoPreference << false;
    QTest::newRow("animations off in GNOME") << animations("false") << Scheme::NoPreference << true;
    QTest::newRow("animations on in GNOME") << animations("true") << Scheme::NoPreference << false;
    // The portal's own key decides even when it says 0; GNOME's setting counts where that key is
    // absent, as in the rows above and below.
    QTest::newRow("portal key before GNOME's") << reduced("0") + animations("false") << Scheme::NoPreference
                                               << false;
    QTest::newRow("old portal, GNOME animations off")
        << QStringList{QStringLiteral("--no-read-one")} + animations("false") << Scheme::NoPreference << true;
}

void SystemAppearanceTest::readsThePortal()
{
    QFETCH(QStringList, arguments);
    QFETCH(Scheme, scheme);
    QFETCH(bool, reducedMotion);

    // The portal has to be up before the appearance is created, so that the first reads already
    // find it.
    FakePortal portal;
    QVERIFY(portal.start(arguments));
    PortalSystemAppearance appearance;
    QVERIFY(waitForReads(appearance));
    QCOMPARE(appearance.colorScheme(), scheme);
    // No preference counts as dark, so light is the one scheme that turns this off.
    QCOMPARE(appearance.prefersDark(), scheme != Scheme::Light);
    QCOMPARE(appearance.reducedMotion(), reducedMotion);
}

void SystemAppearanceTest::withoutPortalPrefersDark()
{
    PortalSystemAppearance appearance;
    // Reads must also finish when nobody answers; otherwise this wait would fail.
    QVERIFY(waitForReads(appearance));
    QCOMPARE(appearance.colorScheme(), Scheme::NoPreference);
    QVERIFY(appearance.prefersDark());
    QVERIFY(!appearance.reducedMotion());
}

void SystemAppearanceTest::followsSettingChanged()
{
    FakePortal portal;
    QVERIFY(portal.start({kAppearance, QStringLiteral("color-scheme"), QStringLiteral("u"), QStringLiteral("2")}));
    PortalSystemAppearance appearance;
    QVERIFY(waitForReads(appearance));
    QCOMPARE(appearance.colorScheme(), Scheme::Light);

    QSignalSpy changed(&appearance, &SystemAppearance::changed);
    QVERIFY(portal.command(QStringLiteral("set org.freedesktop.appearance color-scheme u 1")));
    QVERIFY(changed.wait());
    QCOMPARE(appearance.colorScheme(), Scheme::Dark);

    QVERIFY(portal.command(QStringLiteral("set org.freedesktop.appearance reduced-motion u 1")));
    QVERIFY(changed.wait());
    QVERIFY(appearance.reducedMotion());
    QCOMPARE(changed.count(), 2);

    // Other settings pass by without a change.
    QVERIFY(portal.command(QStringLiteral("set org.freedesktop.appearance accent-color u 3")));
    // Serves as a marker after the accent colour, since the bus keeps one sender's signals in
    // order. Had the accent colour raised a change, either the count would be 4 or the scheme
    // would still be dark.
    QVERIFY(portal.command(QStringLiteral("set org.freedesktop.appearance color-scheme u 0")));
    QVERIFY(changed.wait());
    QCOMPARE(changed.count(), 3);
    QCOMPARE(appearance.colorScheme(), Scheme::NoPreference);
}

void SystemAppearanceTest::readsAPortalThatStartsLater()
{
    PortalSystemAppearance appearance;
    QVERIFY(waitForReads(appearance));
    QCOMPARE(appearance.colorScheme(), Scheme::NoPreference);

    // The first reads are over, so the value can now come only from noticing that the portal has
    // appeared.
    QSignalSpy changed(&appearance, &SystemAppearance::changed);
    FakePortal portal;
    QVERIFY(portal.start({kAppearance, QStringLiteral("color-scheme"), QStringLiteral("u"), QStringLiteral("2")}));
    QVERIFY(changed.wait());
    QCOMPARE(appearance.colorScheme(), Scheme::Light);
}

void SystemAppearanceTest::interfaceFollowsTheSystem()
{
    FakePortal portal;
    QVERIFY(portal.start({kAppearance, QStringLiteral("color-scheme"), QStringLiteral("u"), QStringLiteral("1")}));
    PortalSystemAppearance appearance;
    QVERIFY(waitForReads(appearance));

    QWidget root;
    root.resize(60, 60);
    root.setAutoFillBackground(true);
    testing::ManualMotion frames;
    // Puts time under the test's control before the controller exists, so the fade moves on
    // advance() and not while the test waits for the bus.
    frames.over(&root);
    ThemeController controller(&root, &appearance);
    controller.setMode(QStringLiteral("system"));
    QVERIFY(themeContext(&root).dark);
    QCOMPARE(test::pixelOf(&root, {30, 30}).name(), QStringLiteral("#0a0d14"));

    QSignalSpy changed(&appearance, &SystemAppearance::changed);
    QVERIFY(portal.command(QStringLiteral("set org.freedesktop.appearance color-scheme u 2")));
    QVERIFY(changed.wait());
    // The fade has begun but no frame has passed, so it is still running however long the bus
    // took.
    QVERIFY(controller.isFading());
    frames.advance(ThemeController::kFadeMs);
    QVERIFY(!themeContext(&root).dark);
    QCOMPARE(themeContext(&root).colors, AppColors::light());
    QCOMPARE(test::pixelOf(&root, {30, 30}).name(), QStringLiteral("#f6f7fb"));
    test::keepGrab(root.grab().toImage(), QStringLiteral("system-light"));
}

QTEST_MAIN(SystemAppearanceTest)
#include "tst_system_appearance.moc"
