// "Start MorvaVPN at login": the autostart entry and the LaunchAgent as text,
// and the entry written and removed in a scratch config folder as the setting
// changes.

#include "platform/qt/json_preferences_store.h"
#include "platform/qt/login_item_files.h"
#include "platform/qt/memory_stores.h"
#include "providers/login_item_sync.h"
#include "providers/settings_provider.h"
#include "services/account/storage_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorotask.h>

namespace morva {

// Checks the path and text of the files that start the program at login, and then the way from the
// setting to the file. A change made through SettingsProvider is picked up by LoginItemSync, which
// has FileLoginItem write or remove the entry; when writing fails, the setting itself is turned
// back off. Scratch folders keep these tests away from the real login entries.
class LoginItemTest : public QObject {
    Q_OBJECT

private slots:
    void entryPath_data()
    {
        QTest::addColumn<QString>("xdgConfigHome");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unset") << "" << "/home/ada/.config/autostart/com.morvavpn.morvavpn.desktop";
        // The slash at the end of the folder does not lead to a double one in the path.
        QTest::newRow("set") << "/srv/cfg/" << "/srv/cfg/autostart/com.morvavpn.morvavpn.desktop";
        // A relative folder would depend on where the program was started, so the path falls back
        // to .config under the home folder.
        QTest::newRow("relative is ignored") << "cfg" << "/home/ada/.config/autostart/com.morvavpn.morvavpn.desktop";
    }

    void entryPath()
    {
        QFETCH(QString, xdgConfigHome);
        QFETCH(QString, expected);
        QCOMPARE(autostartEntryPath(xdgConfigHome, QStringLiteral("/home/ada")), expected);
    }

    void entryStartsTheProgramInTheTray()
    {
        // The whole text is compared, so a changed, missing or reordered line fails. The path has
        // no special characters and therefore stands in Exec without quotes.
        QCOMPARE(autostartEntryText(QStringLiteral("/opt/morvavpn/bin/MorvaVPN")),
                 QStringLiteral("[Desktop Entry]\nType=Application\nName=MorvaVPN\n"
                                "Exec=/opt/morvavpn/bin/MorvaVPN --autostart\nIcon=com.morvavpn.morvavpn\n"
                                "Terminal=false\nX-GNOME-Autostart-enabled=true\n"));
        // A path with a blank or a dollar is quoted and escaped as the Exec key wants.
        QVERIFY(autostartEntryText(QStringLiteral("/home/a b/$x/MorvaVPN"))
                    .contains(QStringLiteral("Exec=\"/home/a b/\\$x/MorvaVPN\" --autostart\n")));
    }

    void launchAgentIsAPropertyList()
    {
        // The ampersand in the path tests the escaping: it must come out as &amp;, since a bare
        // one would make the XML invalid.
        const QString text = launchAgentText(QStringLiteral("/Applications/MorvaVPN & Co.app/Contents/MacOS/MorvaVPN"));
        QVERIFY(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")));
        QVERIFY(text.contains(QStringLiteral("<key>Label</key>\n    <string>com.morvavpn.morvavpn</string>")));
        // The program and its argument are separate strings of the array, so a path with blanks
        // needs no quoting here.
        QVERIFY(text.contains(QStringLiteral("<array>\n        <string>/Applications/MorvaVPN &amp; Co.app/Contents/"
                                             "MacOS/MorvaVPN</string>\n        <string>--autostart</string>\n"
                                             "    </array>")));
        QVERIFY(text.contains(QStringLiteral("<key>RunAtLoad</key>\n    <true/>")));
        QCOMPARE(launchAgentPath(QStringLiteral("/Users/ada")),
                 QStringLiteral("/Users/ada/Library/LaunchAgents/com.morvavpn.morvavpn.plist"));
    }

    void settingWritesAndRemovesTheEntry()
    {
        QTemporaryDir config;
        // The scratch folder stands in for the config folder. It must be an absolute path, because
        // a relative one would be ignored and the entry would go to the real home folder. The
        // autostart folder inside it does not exist yet.
        const QString path = autostartEntryPath(config.path(), QDir::homePath());
        FileLoginItem item(path, autostartEntryText(QStringLiteral("/usr/bin/MorvaVPN")));
        StorageService storage(std::make_unique<MemoryKeyStore>(),
                               std::make_unique<JsonPreferencesStore>(config.filePath(QStringLiteral("prefs.json"))));
        SettingsProvider settings(storage);
        // The sync is declared after the settings and the item it joins, so it is destroyed before
        // them.
        LoginItemSync sync(settings, item);

        QCoro::waitFor(settings.load());
        QVERIFY(!settings.startAtLogin());
        // Loading a setting that is off must not leave a file behind.
        QVERIFY(!QFile::exists(path));

        // The file is opened directly after this wait, so the entry has to be written by the time
        // the change is complete.
        QCoro::waitFor(settings.set(QStringLiteral("start_at_login"), true));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(written.readAll()), autostartEntryText(QStringLiteral("/usr/bin/MorvaVPN")));

        // Remembered across a restart.
        SettingsProvider restarted(storage);
        // The second provider works on the same storage but has no sync, so it only reads back the
        // value that the first one saved.
        QCoro::waitFor(restarted.load());
        QVERIFY(restarted.startAtLogin());

        // Turning the setting off deletes the entry; it is not left there in a disabled form.
        QCoro::waitFor(settings.set(QStringLiteral("start_at_login"), false));
        QVERIFY(!QFile::exists(path));
    }

    void unwritableFolderTurnsTheSettingBackOff()
    {
        QTemporaryDir config;
        // A file where the autostart folder should be.
        QFile blocker(config.filePath(QStringLiteral("autostart")));
        // Opening for writing creates the file. As long as it is there, no folder of that name can
        // be made, and a path below it cannot be opened.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        FileLoginItem item(autostartEntryPath(config.path(), QDir::homePath()), QStringLiteral("x"));
        StorageService storage(std::make_unique<MemoryKeyStore>(), std::make_unique<MemoryPreferences>());
        SettingsProvider settings(storage);
        LoginItemSync sync(settings, item);

        QCoro::waitFor(settings.set(QStringLiteral("start_at_login"), true));
        // The setting may still be on when the change returns and go back only afterwards, so this
        // is polled rather than checked once.
        QTRY_VERIFY(!settings.startAtLogin());
        // The item agrees with the setting: no entry exists after the failed attempt.
        QVERIFY(!item.isEnabled());
    }
};

} // namespace morva

// Waiting for the coroutines needs an event loop, which a QCoreApplication provides; no window is
// shown, so nothing more is needed.
QTEST_GUILESS_MAIN(morva::LoginItemTest)
#include "tst_login_item.moc"
