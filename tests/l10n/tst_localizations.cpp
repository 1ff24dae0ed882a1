/*
 * Checks the English, Russian and Turkish text catalogues, how a widget finds the one in force,
 * and the Qt translations that go with them. Rows of locales and texts come from the _data
 * functions and run through the test of the same name, mostly by way of textOf(), which reads a
 * catalogue by key. The widget tests set a catalogue on some widget of a small tree and ask for it
 * from others. The toolkit tests install translators into the application object, which the tests
 * share, so they have to leave English behind for whatever runs next.
 */
#include "ui/l10n/app_localizations.h"
#include "ui/l10n/toolkit_translations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace morva;

namespace {

// Searches the catalogue's list from the front and returns the first match. A missing key gives a
// marker with the key in it, so a failed comparison says which key was wrong, where an empty
// string would not.
QString textOf(const AppLocalizations &catalogue, const QString &key)
{
    for (const LocalizedText &entry : catalogue.texts()) {
        if (entry.key == key)
            return entry.text;
    }
    return QStringLiteral("<no key %1>").arg(key);
}

// Counts the LanguageChange events a widget receives.
class LanguageProbe : public QWidget {
public:
    using QWidget::QWidget;
    int languageChanges = 0;

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++languageChanges;
        // The base class still receives the event, so counting does not change how the widget
        // behaves.
        QWidget::changeEvent(event);
    }
};

} // namespace

// Qt Test runs these slots in the order they are declared. The _data slots are not tests
// themselves; they fill the table for the slot they are named after.
class LocalizationsTest : public QObject {
    Q_OBJECT

private slots:
    void delegateAndLookup_data();
    void delegateAndLookup();
    void unsupportedLocaleRaisesNamingIt();
    void catalogueTexts_data();
    void catalogueTexts();
    void everyCatalogueHasEveryText();
    void placeholdersAreFilled();
    void activeCatalogueFollowsTheNearestAncestor();
    void languageChangeReachesTheTreeOnce();
    void unknownStoredLanguageFallsBackToEnglish();
    void toolkitTranslationsFollowTheLanguage();
    void toolkitTranslationsMissingFileLeavesEnglish();
};

// The language alone decides: en_GB gives English and ru_KZ gives Russian, whatever the region.
// Both the underscore and the hyphen form of a name are covered.
void LocalizationsTest::delegateAndLookup_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("language"); // empty: not supported

    QTest::newRow("en") << QLocale(QStringLiteral("en")) << QStringLiteral("en");
    QTest::newRow("en_GB") << QLocale(QStringLiteral("en_GB")) << QStringLiteral("en");
    QTest::newRow("ru") << QLocale(QStringLiteral("ru")) << QStringLiteral("ru");
    QTest::newRow("ru_RU") << QLocale(QStringLiteral("ru_RU")) << QStringLiteral("ru");
    QTest::newRow("ru_KZ") << QLocale(QLocale::Russian, QLocale::Kazakhstan) << QStringLiteral("ru");
    QTest::newRow("tr") << QLocale(QStringLiteral("tr")) << QStringLiteral("tr");
    QTest::newRow("tr-CY bcp47") << QLocale(QStringLiteral("tr-CY")) << QStringLiteral("tr");
    QTest::newRow("de") << QLocale(QStringLiteral("de")) << QString();
    QTest::newRow("fr_FR") << QLocale(QStringLiteral("fr_FR")) << QString();
    QTest::newRow("iw (retired Hebrew)") << QLocale(QStringLiteral("iw")) << QString();
    // Qt's C locale has a language value of its own and must not pass for English, although its
    // formats look English.
    QTest::newRow("C") << QLocale::c() << QString();
}

void LocalizationsTest::delegateAndLookup()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, language);

    // The one column serves two purposes: it holds the expected language, and being empty it says
    // that the locale must be refused.
    QCOMPARE(AppLocalizations::delegate.isSupported(locale), !language.isEmpty());
    QVERIFY(!AppLocalizations::delegate.shouldReload(AppLocalizations::delegate));
    if (language.isEmpty()) {
        // Lookup and delegate must refuse in the same way. The return below ends the row here,
        // since the checks after it would throw.
        QVERIFY_THROWS_EXCEPTION(UnsupportedLocaleError, lookupAppLocalizations(locale));
        QVERIFY_THROWS_EXCEPTION(UnsupportedLocaleError, AppLocalizations::delegate.load(locale));
        return;
    }
    QCOMPARE(lookupAppLocalizations(locale).languageCode(), language);
    // Compares addresses, not contents: both ways must lead to the same catalogue object, so
    // callers can keep a reference and no copy is made.
    QCOMPARE(&AppLocalizations::delegate.load(locale), &lookupAppLocalizations(locale));
}

// The first block catches the error as std::invalid_argument, which shows that general handlers
// catch it as well; the second catches the exact type to read the locale it carries.
void LocalizationsTest::unsupportedLocaleRaisesNamingIt()
{
    const QLocale german(QStringLiteral("de"));
    try {
        lookupAppLocalizations(german);
        QFAIL("a German locale was accepted");
    } catch (const std::invalid_argument &error) {
        const QString message = QString::fromStdString(error.what());
        // QLocale completes "de" to its default region, so the message names de_DE along with the
        // bare language.
        QVERIFY2(message.contains(QLatin1String("\"de_DE\"")), qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("language \"de\"")), qPrintable(message));
    }
    try {
        // The block above has already shown that this call throws, so the lack of a QFAIL here
        // hides nothing.
        lookupAppLocalizations(german);
    } catch (const UnsupportedLocaleError &error) {
        QCOMPARE(error.locale(), german);
    }
}

// Each row gives a key and its exact text in the three languages. The rows are picked for what is
// easily lost on the way: letters outside ASCII, punctuation and blanks.
void LocalizationsTest::catalogueTexts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    QTest::addColumn<QString>("turkish");

    QTest::newRow("nav 0") << "nav_home" << "Home" << "Главная" << "Ana Sayfa";
    QTest::newRow("nav 1") << "nav_servers" << "Servers" << "Серверы" << "Sunucular";
    QTest::newRow("nav 2") << "nav_account" << "Account" << "Аккаунт" << "Hesap";
    QTest::newRow("nav 3") << "nav_settings" << "Settings" << "Настройки" << "Ayarlar";
    QTest::newRow("alert button") << "alert_ok" << "OK" << "Понятно" << "Tamam";
    // The Turkish word begins with a dotted capital I, a letter of its own that a wrong encoding
    // or a careless change of case would spoil.
    QTest::newRow("dotted capital I") << "home_tile_download" << "Download" << "Получено" << "İndirme";
    QTest::newRow("three dots") << "home_status_connecting" << "Connecting..." << "Подключение..."
                                << "Bağlanıyor...";
    // This text has the single ellipsis character, while the row above has three full stops. The
    // two look alike on screen but compare as different strings.
    QTest::newRow("ellipsis character") << "tray_connecting" << "Connecting…" << "Подключение…"
                                        << "Bağlanıyor…";
    // The blank at the end belongs to the text in all three languages; trimming the texts anywhere
    // would fail this row.
    QTest::newRow("trailing blank kept") << "login_no_account" << "Don't have an account? "
                                         << "Нет аккаунта? " << "Hesabınız yok mu? ";
    QTest::newRow("sign-in failure sentence") << "error_sign_in_failed" << "Sign in failed."
                                              << "Не удалось войти." << "Giriş başarısız.";
    QTest::newRow("password too weak")
        << "register_password_too_weak" << "At least 8 characters, incl. upper, lower, and a digit"
        << "Минимум 8 символов, включая заглавные и строчные буквы, а также цифру"
        << "En az 8 karakter; büyük harf, küçük harf ve rakam içermeli";
    // A language's name is written in that language everywhere, so that its speakers find it
    // whatever is set now.
    QTest::newRow("same in every language") << "language_name_ru" << "Русский" << "Русский"
                                            << "Русский";
}

void LocalizationsTest::catalogueTexts()
{
    QFETCH(QString, key);
    QFETCH(QString, english);
    QFETCH(QString, russian);
    QFETCH(QString, turkish);

    // Looks up by full locale names with a region, so the rows also pass through the matching by
    // language.
    QCOMPARE(textOf(lookupAppLocalizations(QLocale(QStringLiteral("en_US"))), key), english);
    QCOMPARE(textOf(lookupAppLocalizations(QLocale(QStringLiteral("ru_RU"))), key), russian);
    QCOMPARE(textOf(lookupAppLocalizations(QLocale(QStringLiteral("tr_TR"))), key), turkish);
}

// English is the yardstick: the other catalogues must have the same keys in the same order, with
// some text for each.
void LocalizationsTest::everyCatalogueHasEveryText()
{
    const QList<LocalizedText> english = appLocalizationsOrEnglish(QStringLiteral("en")).texts();
    // Guards against an empty list, with which the loops below would have nothing to compare and
    // would pass.
    QVERIFY(english.size() > 100);

    QStringList keys;
    QSet<QString> unique;
    for (const LocalizedText &entry : english) {
        keys << entry.key;
        unique.insert(entry.key);
    }
    // A repeated key makes the set smaller than the list: 150 entries with one key twice give 149.
    // textOf() would find just the first of the two.
    QCOMPARE(unique.size(), keys.size());

    for (const QString &language : supportedLanguages()) {
        const AppLocalizations &catalogue = appLocalizationsOrEnglish(language);
        QCOMPARE(catalogue.languageCode(), language);
        const QList<LocalizedText> texts = catalogue.texts();
        // Comes before the loop because the loop reads keys[i] for each index of this catalogue.
        QCOMPARE(texts.size(), keys.size());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QCOMPARE(texts[i].key, keys[i]);
            // Trimming first means that a text of nothing but blanks also counts as missing. The
            // message names the language and the key.
            QVERIFY2(!texts[i].text.trimmed().isEmpty(), qPrintable(language + u' ' + keys[i]));
        }
    }
    // The three catalogues really differ: a catalogue wired to another
    // language's texts would pass every check above.
    QCOMPARE_NE(textOf(appLocalizationsOrEnglish(QStringLiteral("ru")), QStringLiteral("nav_home")),
                textOf(appLocalizationsOrEnglish(QStringLiteral("tr")), QStringLiteral("nav_home")));
}

// The typed methods put the argument in place of the {name} in the pattern: "12" for {count} gives
// "All Servers (12)".
void LocalizationsTest::placeholdersAreFilled()
{
    const QString count = QStringLiteral("12");
    QCOMPARE(appLocalizationsOrEnglish(QStringLiteral("en")).serversSectionTitle(count),
             QStringLiteral("All Servers (12)"));
    QCOMPARE(appLocalizationsOrEnglish(QStringLiteral("ru")).serversSectionTitle(count),
             QStringLiteral("Все серверы (12)"));
    QCOMPARE(appLocalizationsOrEnglish(QStringLiteral("tr")).serversSectionTitle(count),
             QStringLiteral("Tüm Sunucular (12)"));
    // An argument is inserted as it is, never read as a format.
    QCOMPARE(appLocalizationsOrEnglish(QStringLiteral("en")).notificationConnectedBody(
                 QStringLiteral("%1 {server} 🇩🇪")),
             QStringLiteral("Server: %1 {server} 🇩🇪"));
    // The list from texts() holds the raw pattern, with the placeholder still in it.
    QCOMPARE(textOf(appLocalizationsOrEnglish(QStringLiteral("tr")), QStringLiteral("servers_section_title")),
             QStringLiteral("Tüm Sunucular ({count})"));
}

// The tree is root, then panel, then field and nested side by side, with nestedChild under nested.
// The catalogue of the closest widget that has one counts, and the widget itself comes first.
void LocalizationsTest::activeCatalogueFollowsTheNearestAncestor()
{
    QWidget loose;
    // With no catalogue set on the way up, and even with no widget at all, the answer is English
    // rather than an error.
    QCOMPARE(AppLocalizations::of(&loose).languageCode(), QStringLiteral("en"));
    QCOMPARE(AppLocalizations::of(nullptr).languageCode(), QStringLiteral("en"));

    QWidget root;
    auto *panel = new QWidget(&root);
    auto *field = new QWidget(panel);
    auto *nested = new QWidget(panel);
    auto *nestedChild = new QWidget(nested);

    setActiveLocalizations(&root, lookupAppLocalizations(QLocale(QStringLiteral("ru_RU"))));
    QCOMPARE(AppLocalizations::of(field).languageCode(), QStringLiteral("ru"));
    QCOMPARE(AppLocalizations::of(&root).navHome(), QStringLiteral("Главная"));

    // Gives nested a language of its own inside the Russian tree. Its child must follow it, while
    // its sibling field stays Russian.
    setActiveLocalizations(nested, lookupAppLocalizations(QLocale(QStringLiteral("tr"))));
    QCOMPARE(AppLocalizations::of(nestedChild).languageCode(), QStringLiteral("tr"));
    QCOMPARE(AppLocalizations::of(field).languageCode(), QStringLiteral("ru"));

    // A widget moved out of the tree no longer sees its language.
    field->setParent(nullptr);
    QCOMPARE(AppLocalizations::of(field).languageCode(), QStringLiteral("en"));
    // Once it has no parent, root no longer deletes this widget, so the test has to.
    delete field;
}

// The probes sit at the top and two levels down, with a plain widget between them, so the event
// has to pass through widgets that do nothing with it.
void LocalizationsTest::languageChangeReachesTheTreeOnce()
{
    LanguageProbe root;
    auto *panel = new QWidget(&root);
    auto *leaf = new LanguageProbe(panel);

    setActiveLocalizations(&root, appLocalizationsOrEnglish(QStringLiteral("tr")));
    QCOMPARE(leaf->languageChanges, 1);
    QCOMPARE(root.languageChanges, 1);

    // Setting the language that is already active must send no event, or the whole tree would
    // rebuild its texts for nothing.
    setActiveLocalizations(&root, appLocalizationsOrEnglish(QStringLiteral("tr")));
    QCOMPARE(leaf->languageChanges, 1);

    setActiveLocalizations(&root, appLocalizationsOrEnglish(QStringLiteral("en")));
    QCOMPARE(leaf->languageChanges, 2);
    QCOMPARE(AppLocalizations::of(leaf).languageCode(), QStringLiteral("en"));
}

// A stored language may come from an old or edited preferences file, so this way of looking up
// answers with English where lookupAppLocalizations() would throw.
void LocalizationsTest::unknownStoredLanguageFallsBackToEnglish()
{
    QCOMPARE(appLocalizationsOrEnglish(QStringLiteral("de")).trayQuit(), QStringLiteral("Quit"));
    QCOMPARE(appLocalizationsOrEnglish(QString()).languageCode(), QStringLiteral("en"));
    QCOMPARE(appLocalizationsOrEnglish(QStringLiteral("ru")).trayQuit(), QStringLiteral("Выход"));

    QWidget root;
    // Sets the property by hand, past setActiveLocalizations(), to a code that has no catalogue.
    root.setProperty("morvaLanguage", QStringLiteral("xx"));
    QCOMPARE(AppLocalizations::of(&root).languageCode(), QStringLiteral("en"));
}

void LocalizationsTest::toolkitTranslationsFollowTheLanguage()
{
    // A function rather than a stored string: it asks for the translation anew at each call, and
    // so sees the translators installed at that moment.
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    QCOMPARE(cancel(), QStringLiteral("Cancel"));
    {
        ToolkitTranslations toolkit;
        QVERIFY2(toolkit.apply(QStringLiteral("ru")),
                 qPrintable(QStringLiteral("no qt_ru.qm in ") + ToolkitTranslations::defaultDirectory()));
        QCOMPARE(toolkit.installedLanguage(), QStringLiteral("ru"));
        QCOMPARE(cancel(), QStringLiteral("Отмена"));

        // Goes from Russian straight to Turkish, without English in between; the earlier
        // translation must not remain in front.
        QVERIFY(toolkit.apply(QStringLiteral("tr")));
        QCOMPARE(cancel(), QStringLiteral("İptal"));

        // Qt's source texts are already English, so this succeeds with nothing installed and the
        // installed language is empty.
        QVERIFY(toolkit.apply(QStringLiteral("en")));
        QCOMPARE(toolkit.installedLanguage(), QString());
        QCOMPARE(cancel(), QStringLiteral("Cancel"));

        // Leaves Russian installed on purpose, so that the end of the scope has something to take
        // away.
        QVERIFY(toolkit.apply(QStringLiteral("ru")));
    }
    // Going away takes its translations along.
    QCOMPARE(cancel(), QStringLiteral("Cancel"));
}

void LocalizationsTest::toolkitTranslationsMissingFileLeavesEnglish()
{
    QTemporaryDir empty;
    // If the folder could not be created, the test would not be looking at an empty folder and
    // would prove nothing.
    QVERIFY(empty.isValid());
    ToolkitTranslations toolkit(empty.path());
    // A missing file is reported by the return value, and the texts stay usable in English.
    QVERIFY(!toolkit.apply(QStringLiteral("tr")));
    QCOMPARE(toolkit.installedLanguage(), QString());
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

// The tests create widgets, which need a full QApplication; QTEST_MAIN provides it when the
// widgets module is in use.
QTEST_MAIN(LocalizationsTest)
#include "tst_localizations.moc"
