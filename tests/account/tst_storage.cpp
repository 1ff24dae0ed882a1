// Local storage and settings: the keychain through a real Secret Service and
// the preferences file, seen through StorageService and SettingsProvider.
#include "account_fixture.h"
#include "providers/settings_provider.h"
#include "utils/json_depth.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace morva;
using namespace morva::testing;

// Exercises local storage from the bottom up: the two key stores, then StorageService over a key
// store and a preferences file, then SettingsProvider on top. Secrets and user data go to the
// Secret Service, settings to the JSON file. Most of the work lies in bad input, such as text of
// the wrong type, broken JSON or a file that cannot be read or written, and in what must survive
// it. Key entries live outside the temporary folder, so tests use service names of their own and
// remove what they wrote.
class StorageTest : public QObject {
    Q_OBJECT

private slots:
    // The store the program registers, and QtKeychain, which wrote the
    // entries of earlier builds: each reads, replaces and removes what the
    // other wrote.
    void keyStoreRoundTrip_data()
    {
        QTest::addColumn<bool>("writerIsKeychain");
        QTest::addColumn<bool>("readerIsKeychain");
        QTest::newRow("Secret Service store alone") << false << false;
        QTest::newRow("written by QtKeychain") << true << false;
        QTest::newRow("read by QtKeychain") << false << true;
    }

    void keyStoreRoundTrip()
    {
        QFETCH(bool, writerIsKeychain);
        QFETCH(bool, readerIsKeychain);
        // The row's tag is part of the service name, so a row that fails halfway leaves nothing
        // that another row could read.
        const QString service = QStringLiteral("MorvaVPN-test-roundtrip ") + QLatin1String(QTest::currentDataTag());
        KeychainKeyStore keychain(service);
        SecretServiceKeyStore secretService(service);
        // The cast gives both branches of the conditional a common type; the two stores are
        // unrelated classes apart from their base.
        SecureKeyStore &writer = writerIsKeychain ? static_cast<SecureKeyStore &>(keychain) : secretService;
        SecureKeyStore &reader = readerIsKeychain ? static_cast<SecureKeyStore &>(keychain) : secretService;

        // An absent entry reads as no value and does not throw, which keeps it apart from a store
        // that fails.
        QCOMPARE(awaitTask(reader.read(QStringLiteral("absent"))), std::nullopt);
        awaitTask(writer.write(QStringLiteral("k"), QStringLiteral("first ü")));
        QCOMPARE(awaitTask(reader.read(QStringLiteral("k"))), QStringLiteral("first ü"));
        // Now the reading side replaces the entry and the writing side reads it, so each row
        // covers both directions. The ü shows that both stores agree on the text encoding.
        awaitTask(reader.write(QStringLiteral("k"), QStringLiteral("second ü")));
        QCOMPARE(awaitTask(writer.read(QStringLiteral("k"))), QStringLiteral("second ü"));
        awaitTask(reader.remove(QStringLiteral("k")));
        QCOMPARE(awaitTask(writer.read(QStringLiteral("k"))), std::nullopt);
        awaitTask(reader.remove(QStringLiteral("k")));  // removing nothing is fine
    }

    // Two services keep apart: an entry is found only under its own.
    void keyStoreEntriesBelongToTheirService()
    {
        SecretServiceKeyStore mine(QStringLiteral("MorvaVPN-test-mine"));
        SecretServiceKeyStore other(QStringLiteral("MorvaVPN-test-other"));
        awaitTask(mine.write(QStringLiteral("access_token"), QStringLiteral("at-1")));
        QCOMPARE(awaitTask(other.read(QStringLiteral("access_token"))), std::nullopt);
        // Removing the same key under the other service must find nothing and leave the first
        // entry in place, which the next read confirms.
        awaitTask(other.remove(QStringLiteral("access_token")));
        QCOMPARE(awaitTask(mine.read(QStringLiteral("access_token"))), QStringLiteral("at-1"));
        awaitTask(mine.remove(QStringLiteral("access_token")));
    }

    // Signing out removes both tokens and the user data, while the hardware id stays because it
    // belongs to the computer and not to the account.
    void clearTokensKeepsHwid()
    {
        StorageFixture f;
        awaitTask(f.storage->setAccessToken(QStringLiteral("secret-access")));
        awaitTask(f.storage->setRefreshToken(QStringLiteral("secret-refresh")));
        awaitTask(f.storage->saveUserData(Json{{"id", "u1"}, {"email", "a@b.c"}}));
        awaitTask(f.storage->setHwid(QStringLiteral("0123456789abcdef0123456789abcdef01234567")));
        // Shows that the user data was really stored, so its absence after clearTokens() can only
        // come from the clearing.
        QVERIFY(awaitTask(f.storage->getUserData()).has_value());

        awaitTask(f.storage->clearTokens());

        QCOMPARE(stored(f.storage->getAccessToken()), std::nullopt);
        QCOMPARE(stored(f.storage->getRefreshToken()), std::nullopt);
        QCOMPARE(awaitTask(f.storage->getUserData()), std::nullopt);
        QCOMPARE(stored(f.storage->getHwid()), QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
    }

    void userDataKeepsMemberOrderAndRejectsNonObjects()
    {
        StorageFixture f;
        const Json user = {{"id", "u1"}, {"email", "a@b.c"}, {"full_name", nullptr}, {"avatar_url", "x"}};
        awaitTask(f.storage->saveUserData(user));
        // Comparing the dumped text checks member order as well as content: sorted by name,
        // avatar_url would come first. The null full_name must also survive and not be dropped.
        QCOMPARE(awaitTask(f.storage->getUserData())->dump(), user.dump());

        auto keys = std::make_unique<SecretServiceKeyStore>(QStringLiteral("MorvaVPN-test-corrupt"));
        // Written straight to the key store, as StorageService would only store valid JSON. It has
        // to happen before the store is moved into the service on the next line.
        awaitTask(keys->write(QStringLiteral("user_data"), QStringLiteral("{not json")));
        StorageService corrupt(std::move(keys), std::make_unique<JsonPreferencesStore>(f.preferencesPath));
        QCOMPARE(awaitTask(corrupt.getUserData()), std::nullopt);
        // Valid JSON that is not an object: an array must read back as absent, like the broken
        // text before it.
        awaitTask(corrupt.saveUserData(Json::array({1, 2})));
        QCOMPARE(awaitTask(corrupt.getUserData()), std::nullopt);
        awaitTask(corrupt.clearTokens());
    }

    void userDataNestedTooDeepReadsAsAbsent_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("present");
        // The limit itself is still accepted; only a depth of kMaxNesting + 1 makes the data read
        // as absent.
        QTest::newRow("at the limit") << json::kMaxNesting << true;
        QTest::newRow("one level more") << json::kMaxNesting + 1 << false;
    }

    void userDataNestedTooDeepReadsAsAbsent()
    {
        QFETCH(int, depth);
        QFETCH(bool, present);
        StorageFixture f;
        // A fresh id for each row keeps entries of parallel or aborted runs apart. Two stores with
        // this name then see the same entry: one plants the text, the other reads it through
        // StorageService.
        const QString serviceName = QStringLiteral("MorvaVPN-test-deep-") + QUuid::createUuid().toString(QUuid::Id128);
        SecretServiceKeyStore keys(serviceName);
        awaitTask(keys.write(QStringLiteral("user_data"), QString::fromLatin1(accountNestedTo(depth))));
        StorageService storage(std::make_unique<SecretServiceKeyStore>(serviceName),
                               std::make_unique<JsonPreferencesStore>(f.preferencesPath));
        QCOMPARE(awaitTask(storage.getUserData()).has_value(), present);
        awaitTask(keys.remove(QStringLiteral("user_data")));
    }

    void settingsKeepTheirType_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("readBack");
        QTest::newRow("text") << QVariant(QStringLiteral("light")) << QVariant(QStringLiteral("light"));
        QTest::newRow("text false stays text") << QVariant(QStringLiteral("false")) << QVariant(QStringLiteral("false"));
        // Integers come back as 64-bit whatever width they were saved with, so code that checks
        // the type of a loaded setting must expect qint64.
        QTest::newRow("integer") << QVariant(42) << QVariant::fromValue(qint64(42));
        // 1.0 must not turn into the integer 1 on its way through the JSON file.
        QTest::newRow("whole real stays real") << QVariant(1.0) << QVariant(1.0);
        QTest::newRow("boolean") << QVariant(false) << QVariant(false);
        QTest::newRow("list of texts") << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")})
                                       << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")});
        // An invalid QVariant does not erase the setting: it is stored as the text "null" and
        // reads back as a valid string.
        QTest::newRow("absent is stored as null text") << QVariant() << QVariant(QStringLiteral("null"));
        QTest::newRow("map as JSON text") << QVariant(QVariantMap{{QStringLiteral("a"), 1}})
                                          << QVariant(QStringLiteral("{\"a\":1}"));
    }

    void settingsKeepTheirType()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, readBack);
        StorageFixture f;
        awaitTask(f.storage->saveSetting(QStringLiteral("probe"), value));

        // A second store on the same file stands for the next start of the client.
        StorageService restarted(std::make_unique<SecretServiceKeyStore>(QStringLiteral("MorvaVPN-test-unused")),
                                 std::make_unique<JsonPreferencesStore>(f.preferencesPath));
        const QVariant loaded = awaitTask(restarted.getSetting(QStringLiteral("probe")));
        // Compared apart from the value, because QVariant treats numbers of different types as
        // equal: an int 42 would pass for a qint64 42.
        QCOMPARE(loaded.typeId(), readBack.typeId());
        QCOMPARE(loaded, readBack);
    }

    void settingOfAnotherTypeReadsAsDefault()
    {
        StorageFixture f;
        awaitTask(f.storage->saveSetting(QStringLiteral("notifications"), QStringLiteral("false")));
        // The default fixes the expected type. The stored text "false" is not a boolean, so the
        // answer is the default true; only the real false stored next is returned.
        QCOMPARE(awaitTask(f.storage->getSettingOr(QStringLiteral("notifications"), true)), QVariant(true));
        awaitTask(f.storage->saveSetting(QStringLiteral("notifications"), false));
        QCOMPARE(awaitTask(f.storage->getSettingOr(QStringLiteral("notifications"), true)), QVariant(false));
        QCOMPARE(awaitTask(f.storage->getSetting(QStringLiteral("never_set"))), QVariant());
    }

    void preferencesFileHoldsSettingsOnlyUnderTheirPrefix()
    {
        StorageFixture f;
        awaitTask(f.storage->setAccessToken(QStringLiteral("tok-SECRET-1")));
        awaitTask(f.storage->setRefreshToken(QStringLiteral("tok-SECRET-2")));
        awaitTask(f.storage->saveSetting(QStringLiteral("theme"), QStringLiteral("light")));
        QFile file(f.preferencesPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // Matches the text byte for byte, including the space after the colon, so it also depends
        // on how the file is laid out.
        QVERIFY(text.contains("\"settings_theme\": \"light\""));
        // Both tokens contain this word, so one check covers the two of them: tokens must never
        // reach the plain preferences file.
        QVERIFY(!text.contains("SECRET"));
        awaitTask(f.storage->clearTokens());
    }

    void corruptPreferencesAreMovedAsideNotLost()
    {
        StorageFixture f;
        {
            // The inner block closes the file, which flushes the cut-off text to disk before the
            // storage reads it.
            QFile file(f.preferencesPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{\"settings_theme\": \"li");
        }
        // The storage object existed before the broken text was written, so this relies on the
        // file being read at first use and not on construction.
        QCOMPARE(awaitTask(f.storage->getSetting(QStringLiteral("theme"))), QVariant());
        QVERIFY(QFile::exists(f.preferencesPath + QStringLiteral(".corrupt")));
        // With the broken file moved out of the way, saving starts a new one and works normally.
        awaitTask(f.storage->saveSetting(QStringLiteral("theme"), QStringLiteral("dark")));
        QCOMPARE(awaitTask(f.storage->getSetting(QStringLiteral("theme"))), QVariant(QStringLiteral("dark")));
    }

    // Stored preferences that cannot be read: the program starts with the
    // defaults, leaves what is there alone, and reads again on the next change.
    void unreadablePreferencesAreLeftAlone_data()
    {
        QTest::addColumn<bool>("corrupt");
        QTest::newRow("a folder in the file's place") << false;
        QTest::newRow("corrupt and cannot be moved aside") << true;
    }

    // Goes through two phases, first with a folder in the way and then without it. While the
    // stored preferences cannot be read, nothing may be saved, since a new file would replace
    // settings that might still be recovered.
    void unreadablePreferencesAreLeftAlone()
    {
        QFETCH(bool, corrupt);
        StorageFixture f;
        // The corrupt file cannot be moved aside onto a folder of that name.
        const QString obstacle = corrupt ? f.preferencesPath + QStringLiteral(".corrupt") : f.preferencesPath;
        const QByteArray corruptText = "{\"settings_theme\": \"li";
        if (corrupt) {
            QFile file(f.preferencesPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(corruptText);
        }
        QVERIFY(QDir().mkdir(obstacle));
        SettingsProvider settings(*f.storage, QLocale(QStringLiteral("en_US")));

        // Must come before load(). The test also fails if no warning with this ending is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("starting with default settings$")));
        awaitTask(settings.load());
        QVERIFY(!settings.canSave());
        QCOMPARE(settings.theme(), QStringLiteral("dark"));
        // set() tries to read the preferences again first, and with the obstacle still there it
        // throws instead of writing.
        QVERIFY_THROWS_EXCEPTION(PreferencesError, awaitTask(settings.set(QStringLiteral("theme"), QStringLiteral("light"))));
        QVERIFY(QFileInfo(obstacle).isDir());
        if (corrupt) {
            QFile file(f.preferencesPath);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The broken text must be unchanged byte for byte, after both the load and the refused
            // change.
            QCOMPARE(file.readAll(), corruptText);
        }

        // rmdir removes only an empty folder, so its success also shows that nothing was written
        // inside.
        QVERIFY(QDir().rmdir(obstacle));
        // The same call that threw before now succeeds on the same provider: the obstacle is gone,
        // the preferences are read again and saving is allowed from here on.
        awaitTask(settings.set(QStringLiteral("theme"), QStringLiteral("light")));
        QVERIFY(settings.canSave());
        QCOMPARE(settings.theme(), QStringLiteral("light"));
        QCOMPARE(awaitTask(f.storage->getSetting(QStringLiteral("theme"))), QVariant(QStringLiteral("light")));
        // In the corrupt row the retry has now moved the broken file aside; in the other row there
        // was no file to move, so none may appear.
        QCOMPARE(QFile::exists(f.preferencesPath + QStringLiteral(".corrupt")), corrupt);
    }

    void unwritablePreferencesFail()
    {
        StorageFixture f;
        // The temporary QFile leaves an empty file named blocker. Using it as a folder in the path
        // below fails for any user, where a permission bit would not stop root.
        QVERIFY(QFile(f.folder.filePath(QStringLiteral("blocker"))).open(QIODevice::WriteOnly));
        StorageService blocked(std::make_unique<SecretServiceKeyStore>(QStringLiteral("MorvaVPN-test-unused")),
                               std::make_unique<JsonPreferencesStore>(f.folder.filePath(QStringLiteral("blocker/p.json"))));
        QVERIFY_THROWS_EXCEPTION(PreferencesError,
                                 awaitTask(blocked.saveSetting(QStringLiteral("theme"), QStringLiteral("x"))));
        // The failed save must leave no trace in memory either: the setting still reads as unset.
        QCOMPARE(awaitTask(blocked.getSetting(QStringLiteral("theme"))), QVariant());
    }

    void loadFollowsSystemOrStoredLanguage_data()
    {
        QTest::addColumn<QString>("systemLocale");
        QTest::addColumn<QVariant>("storedLanguage");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("english system") << "en_US" << QVariant() << "en" << false;
        QTest::newRow("turkish system") << "tr_TR" << QVariant() << "tr" << false;
        // A system language outside the supported set falls back to English.
        QTest::newRow("german system") << "de_DE" << QVariant() << "en" << false;
        QTest::newRow("stored ru wins") << "tr_TR" << QVariant(QStringLiteral("ru")) << "ru" << true;
        // An unsupported stored language is skipped and the system's is used, so the result is tr
        // and not the general fallback en.
        QTest::newRow("stored de ignored") << "tr_TR" << QVariant(QStringLiteral("de")) << "tr" << false;
        QTest::newRow("stored non-text ignored") << "ru_RU" << QVariant(true) << "ru" << false;
    }

    void loadFollowsSystemOrStoredLanguage()
    {
        QFETCH(QString, systemLocale);
        QFETCH(QVariant, storedLanguage);
        QFETCH(QString, language);
        QFETCH(bool, chosen);
        StorageFixture f;
        // An invalid value means no stored setting. Saving it would store the text "null" instead,
        // which is a different case.
        if (storedLanguage.isValid())
            awaitTask(f.storage->saveSetting(QStringLiteral("language"), storedLanguage));

        SettingsProvider settings(*f.storage, QLocale(systemLocale));
        QSignalSpy changed(&settings, &SettingsProvider::changed);
        awaitTask(settings.load());

        // Loading gives one signal for the whole set, even when nothing was stored.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(settings.language(), language);
        QCOMPARE(settings.languageChosen(), chosen);
        // locale() has a value only when the user's own stored choice was accepted; a language
        // taken from the system leaves it empty.
        QCOMPARE(settings.locale().has_value(), chosen);
        QCOMPARE(settings.theme(), QStringLiteral("dark"));
        QVERIFY(settings.notifications());
    }

    void loadReadsThemeAndNotificationsByType()
    {
        StorageFixture f;
        awaitTask(f.storage->saveSetting(QStringLiteral("theme"), QStringLiteral("light")));
        awaitTask(f.storage->saveSetting(QStringLiteral("notifications"), QStringLiteral("false")));
        SettingsProvider settings(*f.storage, QLocale(QStringLiteral("en_US")));
        awaitTask(settings.load());
        QCOMPARE(settings.theme(), QStringLiteral("light"));
        QVERIFY(settings.notifications());  // the text "false" is not a boolean
    }

    void setStoresAndNotifiesOnce()
    {
        StorageFixture f;
        SettingsProvider settings(*f.storage, QLocale(QStringLiteral("en_US")));
        awaitTask(settings.load());
        // Attached after load(), so the signal of loading is not counted.
        QSignalSpy changed(&settings, &SettingsProvider::changed);

        awaitTask(settings.set(QStringLiteral("theme"), QStringLiteral("light")));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(settings.theme(), QStringLiteral("light"));
        QCOMPARE(awaitTask(f.storage->getSetting(QStringLiteral("theme"))), QVariant(QStringLiteral("light")));

        // One more signal, and the language now counts as chosen: locale() gives Turkish although
        // the system locale is en_US.
        awaitTask(settings.setLanguage(QStringLiteral("tr")));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(settings.locale(), QLocale(QLocale::Turkish));
    }

    // Entries are handled in order and there is no rollback. theme is stored and applied,
    // kill_switch throws because text is not a boolean, and notifications is never reached.
    void updateStopsAtAValueOfTheWrongType()
    {
        StorageFixture f;
        SettingsProvider settings(*f.storage, QLocale(QStringLiteral("en_US")));
        QSignalSpy changed(&settings, &SettingsProvider::changed);
        const SettingsProvider::Entries entries = {
            {QStringLiteral("theme"), QStringLiteral("light")},
            {QStringLiteral("kill_switch"), QStringLiteral("yes")},
            {QStringLiteral("notifications"), false},
        };
        QVERIFY_THROWS_EXCEPTION(SettingValueError, awaitTask(settings.update(entries)));
        // changed is not emitted when the update throws, even though theme already has its new
        // value.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(settings.theme(), QStringLiteral("light"));
        QCOMPARE(awaitTask(f.storage->getSetting(QStringLiteral("theme"))), QVariant(QStringLiteral("light")));
        QCOMPARE(awaitTask(f.storage->getSetting(QStringLiteral("kill_switch"))), QVariant());
        // Still the default true; the false that came after the bad entry was neither applied nor
        // stored.
        QVERIFY(settings.notifications());
        QCOMPARE(awaitTask(f.storage->getSetting(QStringLiteral("notifications"))), QVariant());
    }

    void unknownKeysAreStoredAsGiven()
    {
        StorageFixture f;
        SettingsProvider settings(*f.storage, QLocale(QStringLiteral("en_US")));
        // A key without a known type has nothing to be checked against, so its value goes to
        // storage as it is, unlike the text refused for kill_switch above.
        awaitTask(settings.set(QStringLiteral("subscription_url_override"), QStringLiteral("https://s.example/x")));
        QCOMPARE(awaitTask(f.storage->getSetting(QStringLiteral("subscription_url_override"))),
                 QVariant(QStringLiteral("https://s.example/x")));
    }

    void resolveSupportedLanguage()
    {
        QCOMPARE(SettingsProvider::resolveSupportedLanguage(QStringLiteral("ru")), QStringLiteral("ru"));
        // The match is case-sensitive, so "RU" is not recognised and gives English, just as no
        // language at all does.
        QCOMPARE(SettingsProvider::resolveSupportedLanguage(QStringLiteral("RU")), QStringLiteral("en"));
        QCOMPARE(SettingsProvider::resolveSupportedLanguage(std::nullopt), QStringLiteral("en"));
    }
};

QTEST_GUILESS_MAIN(StorageTest)
#include "tst_storage.moc"
