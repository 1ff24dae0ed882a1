// The single-instance guard: where its socket may go, and what a second start
// does. Folders of another user are made with chown, so those cases need root.
#include "platform/qt/single_instance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace morva;

namespace {

// Owner given to folders in the foreign-user cases. The expected text "belongs to another user
// (uid 65534)" further down spells the number out again, so the two must change together.
constexpr uid_t kOtherUser = 65534;  // nobody

enum class Setup { privateFolder, missing, otherUsers, openToOthers, symlink, file };

QString ownFolderName()
{
    // Built from the effective uid, so for uid 1000 this is "morvavpn-1000". The tests build the
    // name on their own instead of asking SingleInstance, so a changed naming scheme shows up as a
    // failure here.
    return QStringLiteral("morvavpn-%1").arg(::geteuid());
}

QString socketName()
{
    return QStringLiteral("morvavpn-%1.socket").arg(::geteuid());
}

// Puts at `path` what `setup` names. False when that needs root and this is not root.
bool prepare(const QString &path, Setup setup)
{
    const QByteArray native = QFile::encodeName(path);
    switch (setup) {
    case Setup::missing:
        return true;
    case Setup::privateFolder:
        return ::mkdir(native.constData(), 0700) == 0;
    case Setup::otherUsers:
        // The root test comes first, so without root nothing is created on disk. The mode stays
        // 0700, which leaves the owner as the one thing that differs from the private case.
        return ::geteuid() == 0 && ::mkdir(native.constData(), 0700) == 0
            && ::chown(native.constData(), kOtherUser, kOtherUser) == 0;
    case Setup::openToOthers:
        // mkdir() filters its mode through the umask, so asking it for 0777 under umask 022 would
        // give 0755. The separate chmod() sets exactly 0777, the mode the expected message quotes.
        return ::mkdir(native.constData(), 0700) == 0 && ::chmod(native.constData(), 0777) == 0;
    case Setup::symlink:
        // The target is itself a private folder of the current user, so a refusal can come from
        // the link alone and not from what it points to.
        return ::mkdir(QFile::encodeName(path + QStringLiteral("-target")).constData(), 0700) == 0
            && QFile::link(path + QStringLiteral("-target"), path);
    case Setup::file: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    }
    }
    return false;
}

} // namespace

// Lets Setup travel inside a QVariant, which is how test-data columns hold their values. The macro
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Setup)

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void socketGoesToAFolderOnlyTheUserCanEnter_data()
    {
        QTest::addColumn<Setup>("runtime");
        QTest::addColumn<bool>("inRuntimeFolder");
        QTest::newRow("private runtime folder") << Setup::privateFolder << true;
        QTest::newRow("no runtime folder") << Setup::missing << false;
        QTest::newRow("runtime folder of another user") << Setup::otherUsers << false;
        QTest::newRow("runtime folder open to others") << Setup::openToOthers << false;
        QTest::newRow("runtime folder through a link") << Setup::symlink << false;
    }

    void socketGoesToAFolderOnlyTheUserCanEnter()
    {
        QFETCH(Setup, runtime);
        QFETCH(bool, inRuntimeFolder);
        QTemporaryDir scratch;
        // Only the path is formed here; prepare() decides what, if anything, appears there. The
        // temp folder is made for real, because the fallback needs an existing place to put its
        // own folder.
        const QString runtimeFolder = scratch.filePath(QStringLiteral("runtime"));
        const QString tempFolder = scratch.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkdir(tempFolder));
        if (!prepare(runtimeFolder, runtime))
            QSKIP("this case needs root");

        // The missing case passes an empty string, not the path of a folder that isn't there.
        const SingleInstance::Location location =
            SingleInstance::locate(runtime == Setup::missing ? QString() : runtimeFolder, tempFolder);

        const QString ownFolder = QDir(tempFolder).filePath(ownFolderName());
        // For uid 1000 this gives runtime/morvavpn-1000.socket when the runtime folder is
        // accepted, and tmp/morvavpn-1000/morvavpn-1000.socket when it is refused.
        const QString expected = QDir(inRuntimeFolder ? runtimeFolder : ownFolder).filePath(socketName());
        QCOMPARE(location.socketPath, std::optional<QString>(expected));
        // Nothing in the test creates this folder, so locate() must have. Qt reports the owner's
        // bits and the current user's access as separate flags, so mode 0700 reads as these six; a
        // group or other bit would break the equality.
        if (!inRuntimeFolder)
            QCOMPARE(QFileInfo(ownFolder).permissions(),
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                         | QFile::ExeUser);
    }

    void withoutAPrivateFolderThereIsNoGuard_data()
    {
        QTest::addColumn<Setup>("ownFolder");
        QTest::addColumn<QString>("problem");
        QTest::newRow("owned by another user") << Setup::otherUsers << "belongs to another user (uid 65534)";
        QTest::newRow("open to others") << Setup::openToOthers << "has mode 0777, not 0700";
        QTest::newRow("a link") << Setup::symlink << "is not a folder";
        QTest::newRow("a file") << Setup::file << "is not a folder";
    }

    void withoutAPrivateFolderThereIsNoGuard()
    {
        QFETCH(Setup, ownFolder);
        QFETCH(QString, problem);
        QTemporaryDir temp;
        // The obstacle sits at the very path locate() falls back to, and the empty runtime folder
        // passed below forces that fallback.
        const QString folder = temp.filePath(ownFolderName());
        if (!prepare(folder, ownFolder))
            QSKIP("this case needs root");

        const SingleInstance::Location location = SingleInstance::locate(QString(), temp.path());

        QCOMPARE(location.socketPath, std::nullopt);
        // The problem text must name the folder and then the reason, as in "<temp>/morvavpn-1000
        // has mode 0777, not 0700".
        QVERIFY2(location.problem.contains(folder + QLatin1Char(' ') + problem), qPrintable(location.problem));
        // Has to be registered before claim() runs. QtTest also fails the test if the announced
        // warning never arrives, so this checks that the missing guard is reported.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("MorvaVPN: running without the "
                                                                     "single-instance guard: ")
                                                      + location.problem));
        // With no socket path claim() still returns true: the program starts, just without the
        // guard.
        QVERIFY(SingleInstance(location).claim());
    }

    // Another user who made the folder first and listens in it is not asked:
    // the program does not quit as if it were already running.
    void anotherUsersListenerIsNotAsked()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to hand the folder to another user");
        QTemporaryDir temp;
        const QString folder = temp.filePath(ownFolderName());
        QVERIFY(QDir().mkdir(folder));
        QLocalServer intruder;
        // The listener is live and this process is root, so file permissions would not stop a
        // connection. Only the ownership check can keep claim() from reaching it.
        QVERIFY(intruder.listen(QDir(folder).filePath(socketName())));
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), kOtherUser, kOtherUser), 0);

        SingleInstance instance(SingleInstance::locate(QString(), temp.path()));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("without the single-instance guard")));
        QVERIFY(instance.claim());
        // A connection made during claim() would already wait in the backlog.
        QVERIFY(!intruder.waitForNewConnection(0));
    }

    void aSecondStartAsksTheFirstToComeForward()
    {
        QTemporaryDir temp;
        const SingleInstance::Location location = SingleInstance::locate(QString(), temp.path());
        // Without a socket path claim() returns true for everyone, and the second start below
        // would prove nothing.
        QVERIFY(location.socketPath);
        SingleInstance first(location);
        QSignalSpy asked(&first, &SingleInstance::activationRequested);
        QVERIFY(first.claim());

        SingleInstance second(location);
        // False means another instance holds the socket and this one should end.
        QVERIFY(!second.claim());
        // Both instances live in this thread, so the first can answer only once the event loop
        // runs, which wait() does. The spy must exist before the second claim.
        QVERIFY(asked.wait());
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
