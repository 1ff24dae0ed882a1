// The settings screen in the running interface: upper-cased section titles in
// every language, the theme and language choices and how the whole interface
// follows them, the notifications switch across a restart, the rows without
// a destination, and its controls for the keyboard and assistive technology.
// Everything runs under a Turkish default locale, where a locale-aware upper
// case would give the dotted capital İ.

#include "interface_fixture.h"
#include "manual_scheduler.h"
#include "platform/qt/json_preferences_store.h"
#include "platform/qt/memory_stores.h"
#include "providers/auth_provider.h"
#include "providers/root_scope.h"
#include "providers/settings_provider.h"
#include "services/account/storage_service.h"
#include "ui/app/bottom_navigation_bar.h"
#include "ui/app/main_shell.h"
#include "ui/app/morva_vpn_app.h"
#include "ui/app/router.h"
#include "ui/app/screen_table.h"
#include "ui/gallery/scripted_root.h"
#include "ui/screens/settings/segmented_control.h"
#include "ui/screens/settings/settings_rows.h"
#include "ui/screens/settings/settings_screen.h"
#include "ui/theme/theme_context.h"
#include "ui/theme/theme_controller.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorotask.h>

using namespace std::chrono_literals;

namespace morva {

namespace {

// The interface signed in and showing "/settings".
struct SettingsInterface : testing::Interface {
    // Points into the widget tree of `app` and is not owned here. The constructor sets it once; a
    // later comparison with currentScreen() shows whether a tap navigated away.
    SettingsScreen *screen = nullptr;

    // Signs in, navigates and then casts, in that order. The cast gives null when the router ended
    // on any other kind of screen, and the QVERIFY reports it.
    SettingsInterface()
    {
        signInDemo();
        app->router().go(QStringLiteral("/settings"));
        screen = qobject_cast<SettingsScreen *>(app->currentScreen());
        QVERIFY(screen);
    }

    // Blocks until the write has finished, so the next line of a test already sees the value.
    // Going by key lets a test store text that no segment offers, such as "sepia".
    void set(const QString &key, const QVariant &value) { QCoro::waitFor(settings.set(key, value)); }
};

// Asks Qt's accessibility layer instead of QWidget::accessibleName(), which is empty unless set by
// hand. A name that Qt derives from a button's text therefore counts too.
QString accessibleName(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// Reads the text as the labels hold it, after upper-casing, in the order of sectionTitles().
QStringList titlesOf(SettingsScreen *screen)
{
    QStringList titles;
    for (SectionTitle *title : screen->sectionTitles())
        titles << title->text();
    return titles;
}

} // namespace

// Each test builds its own interface, so a setting changed in one does not carry over to the next.
// A slot ending in _data fills the table for the slot of the same name, which then runs once per
// row.
class SettingsScreenTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the other slots. From here on a plain QLocale() is Turkish, and its
    // toUpper() would turn "Notifications" into "NOTİFİCATİONS", which the "en" row would reject.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void sectionTitlesAreUpperCasedAlike_data();
    void sectionTitlesAreUpperCasedAlike();
    void storedThemeSelectsItsSegment_data();
    void storedThemeSelectsItsSegment();
    void choosingAThemeRestylesTheWholeInterface();
    void choosingALanguageChangesEveryText();
    void switchesSurviveARestart_data();
    void switchesSurviveARestart();
    void rowsWithoutADestinationOnlyReact();
    void controlsAreNamedAndReachableByKeyboard_data();
    void controlsAreNamedAndReachableByKeyboard();
};

void SettingsScreenTest::sectionTitlesAreUpperCasedAlike_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("en") << "en" << QStringList{"APPEARANCE", "CONNECTION", "NOTIFICATIONS", "START-UP", "ABOUT"};
    QTest::newRow("ru") << "ru" << QStringList{"ОФОРМЛЕНИЕ", "ПОДКЛЮЧЕНИЕ", "УВЕДОМЛЕНИЯ", "ЗАПУСК", "О ПРИЛОЖЕНИИ"};
    // The plain mapping is expected even in Turkish: "Bildirimler" becomes "BILDIRIMLER" with
    // undotted capitals. Letters such as ğ, ü and ş have only one upper-case form, so they come
    // out the same either way.
    QTest::newRow("tr") << "tr" << QStringList{"GÖRÜNÜM", "BAĞLANTI", "BILDIRIMLER", "BAŞLANGIÇ", "HAKKINDA"};
}

void SettingsScreenTest::sectionTitlesAreUpperCasedAlike()
{
    QFETCH(QString, language);
    QFETCH(QStringList, titles);
    SettingsInterface ui;
    // The screen already exists when the language changes, so this checks that titles are
    // translated in place and not just when they are built.
    QCoro::waitFor(ui.settings.setLanguage(language));
    QCOMPARE(titlesOf(ui.screen), titles);
    for (SectionTitle *title : ui.screen->sectionTitles())
        QCOMPARE(accessibleName(title), title->text());
}

void SettingsScreenTest::storedThemeSelectsItsSegment_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("selected");  // empty: none
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << "dark" << "dark" << true;
    QTest::newRow("light") << "light" << "light" << false;
    // No system appearance here: "system" shows dark.
    QTest::newRow("system") << "system" << "system" << true;
    // Stored text is matched exactly. A value that is no segment's id, or differs from one only in
    // case as "LIGHT" does, checks no segment and falls back to dark.
    QTest::newRow("something else") << "sepia" << "" << true;
    QTest::newRow("upper case") << "LIGHT" << "" << true;
    QTest::newRow("empty") << "" << "" << true;
}

void SettingsScreenTest::storedThemeSelectsItsSegment()
{
    QFETCH(QString, stored);
    QFETCH(QString, selected);
    QFETCH(bool, dark);
    SettingsInterface ui;
    // Written after the screen was built, so the control has to follow the setting and not merely
    // read it at construction.
    ui.set(QStringLiteral("theme"), stored);

    const std::optional<QString> shown = ui.screen->themeControl()->selected();
    // No selection arrives as an empty optional; value_or turns it into the empty text the table
    // uses for none.
    QCOMPARE(shown.value_or(QString()), selected);
    // selected() alone would not reveal an old segment left checked beside the new one, so the
    // checked buttons are counted as well.
    int checked = 0;
    for (QAbstractButton *segment : ui.screen->themeControl()->buttons())
        checked += segment->isChecked() ? 1 : 0;
    QCOMPARE(checked, selected.isEmpty() ? 0 : 1);
    // A theme change fades in over several frames; the dark flag is read once that is over.
    QTRY_VERIFY(!ui.app->theme().isFading());
    QCOMPARE(themeContext(ui.screen).dark, dark);
}

void SettingsScreenTest::choosingAThemeRestylesTheWholeInterface()
{
    SettingsInterface ui;
    SegmentedControl *themes = ui.screen->themeControl();
    QCOMPARE(themes->selected(), std::optional<QString>(QStringLiteral("dark")));

    // The click only sets the change going, and the setting follows through the event loop, hence
    // the polling comparison after it.
    QTest::mouseClick(themes->button(QStringLiteral("light")), Qt::LeftButton);
    QTRY_COMPARE(ui.settings.theme(), QStringLiteral("light"));
    // What the provider calls "theme" is kept in the preferences as "settings_theme". Renaming
    // that key would lose the choice users have already stored.
    QCOMPARE(ui.root.preferences->values.at(QStringLiteral("settings_theme")), QVariant(QStringLiteral("light")));
    QCOMPARE(themes->selected(), std::optional<QString>(QStringLiteral("light")));
    QTRY_VERIFY(!ui.app->theme().isFading());
    // The application root and the navigation bar both lie outside the settings screen, so they
    // show that the theme reached the whole tree.
    QVERIFY(!themeContext(ui.app.get()).dark);
    QVERIFY(!themeContext(ui.app->shell()->navigationBar()).dark);

    QTest::mouseClick(themes->button(QStringLiteral("system")), Qt::LeftButton);
    QTRY_COMPARE(ui.settings.theme(), QStringLiteral("system"));
    QCOMPARE(themes->selected(), std::optional<QString>(QStringLiteral("system")));
}

void SettingsScreenTest::choosingALanguageChangesEveryText()
{
    SettingsInterface ui;
    SegmentedControl *languages = ui.screen->languageControl();
    // The fixture starts in English in spite of the Turkish default locale, which makes the tap on
    // Russian below a real change.
    QCOMPARE(languages->selected(), std::optional<QString>(QStringLiteral("en")));
    QStringList order;
    for (QAbstractButton *segment : languages->buttons())
        order << segment->text();
    // Segments show upper-case codes, while button() and selected() use the lower-case ids.
    QCOMPARE(order, (QStringList{"TR", "EN", "RU"}));

    QTest::mouseClick(languages->button(QStringLiteral("ru")), Qt::LeftButton);
    QTRY_COMPARE(ui.settings.language(), QStringLiteral("ru"));
    QVERIFY(ui.settings.languageChosen());
    QCOMPARE(languages->selected(), std::optional<QString>(QStringLiteral("ru")));
    QCOMPARE(titlesOf(ui.screen).first(), QStringLiteral("ОФОРМЛЕНИЕ"));
    // The theme control was built in English; its tooltip and the bar's entry at index 3, the
    // settings entry, must both have been translated where they stand.
    QCOMPARE(ui.screen->themeControl()->button(QStringLiteral("dark"))->toolTip(), QStringLiteral("Тёмная"));
    QCOMPARE(ui.app->shell()->navigationBar()->entry(3)->accessibleName(), QStringLiteral("Настройки"));

    // Another screen built now speaks the new language as well.
    ui.app->router().go(QStringLiteral("/account"));
    QVERIFY(ui.app->currentScreen());
    bool found = false;
    // Searches all descendants by accessible name, so the test does not depend on how the account
    // screen is laid out.
    for (QAbstractButton *button : ui.app->currentScreen()->findChildren<QAbstractButton *>())
        found = found || accessibleName(button) == u"Выйти";
    QVERIFY(found);
}

void SettingsScreenTest::switchesSurviveARestart_data()
{
    QTest::addColumn<bool>("killSwitch"); // else the notifications switch
    QTest::addColumn<bool>("onAtFirst");
    QTest::addColumn<QString>("name");
    // With nothing stored, notifications start on and the kill switch starts off, so the two rows
    // cover a change in both directions.
    QTest::newRow("notifications") << false << true << QStringLiteral("Notifications");
    QTest::newRow("kill switch") << true << false << QStringLiteral("Block traffic if the VPN drops");
}

void SettingsScreenTest::switchesSurviveARestart()
{
    QFETCH(bool, killSwitch);
    QFETCH(bool, onAtFirst);
    QFETCH(QString, name);
    // Declared before the roots, so the folder is deleted only after the last of them is gone.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("preferences.json"));

    // A root over the settings alone, its preferences in `file`.
    struct SettingsRoot {
        // Refers to the service that install() took over; it is not deleted here.
        StorageService *storage;
        RootScope scope;
        // Knows a single path and hands every path back unchanged, so no redirect or sign-in gets
        // between the test and the screen.
        Router router{{QStringLiteral("/settings")}, [](const QString &path) { return path; }};
        std::unique_ptr<SettingsScreen> screen;

        explicit SettingsRoot(const QString &file)
        {
            storage = &StorageService::install(std::make_unique<StorageService>(
                std::make_unique<MemoryKeyStore>(), std::make_unique<JsonPreferencesStore>(file)));
            // The factory dereferences `storage`, so the service has to be installed before the
            // provider is first asked for.
            scope.registerFactory<SettingsProvider>(
                [this] { return std::make_unique<SettingsProvider>(*storage, QLocale(QLocale::English)); });
            // Loading finishes before the screen is built, so the switches start from the stored
            // values.
            QCoro::waitFor(scope.get<SettingsProvider>().load());
            ScreenContext context{scope, router};
            screen = std::make_unique<SettingsScreen>(context);
            screen->resize(460, 760);
            screen->show();
        }
        // The screen was built on the scope and must go first. Member order would destroy it first
        // too, but tearDown() runs in this body, before any member is destroyed, so the reset has
        // to be explicit.
        ~SettingsRoot()
        {
            screen.reset();
            scope.tearDown();
        }
    };

    const auto toggleOf = [killSwitch](const SettingsRoot &root) {
        return killSwitch ? root.screen->killSwitchSwitch() : root.screen->notificationsSwitch();
    };
    // Reads the provider and not the widget, so a switch that flips without changing the setting
    // is caught.
    const auto setting = [killSwitch](SettingsRoot &root) {
        SettingsProvider &settings = root.scope.get<SettingsProvider>();
        return killSwitch ? settings.killSwitch() : settings.notifications();
    };
    {
        // The block destroys this root before the next one opens the same file, as quitting and
        // starting again would. Only the file carries anything over.
        SettingsRoot first(file);
        QCheckBox *toggle = toggleOf(first);
        QVERIFY(QTest::qWaitForWindowExposed(first.screen.get()));
        QCOMPARE(toggle->isChecked(), onAtFirst);
        QCOMPARE(accessibleName(toggle), name);
        QTest::mouseClick(toggle, Qt::LeftButton);
        QTRY_COMPARE(setting(first), !onAtFirst);
        QCOMPARE(toggle->isChecked(), !onAtFirst);
    }
    {
        SettingsRoot second(file);
        // Nothing has been tapped in this root yet, so the value can only have come from the file.
        QCOMPARE(setting(second), !onAtFirst);
        QCOMPARE(toggleOf(second)->isChecked(), !onAtFirst);
        // Goes back to the default value. That must be written as well, or the third root would
        // still read the earlier choice.
        QTest::mouseClick(toggleOf(second), Qt::LeftButton);
        QTRY_COMPARE(setting(second), onAtFirst);
    }
    SettingsRoot third(file);
    QCOMPARE(toggleOf(third)->isChecked(), onAtFirst);
}

void SettingsScreenTest::rowsWithoutADestinationOnlyReact()
{
    SettingsInterface ui;
    const QStringList titles{"Rate the App", "Privacy Policy", "Terms of Use"};
    const QList<ActionRow *> rows = ui.screen->actionRows();
    // A mismatch ends the test here, which keeps titles[i] within range below.
    QCOMPARE(rows.size(), titles.size());
    for (int i = 0; i < rows.size(); ++i) {
        ActionRow *row = rows[i];
        QCOMPARE(accessibleName(row), titles[i]);
        QCOMPARE(row->feedback(), 0.0);
        QTest::mousePress(row, Qt::LeftButton);
        // Checked without waiting: the feedback must be at full strength as soon as the press is
        // handled.
        QCOMPARE(row->feedback(), 1.0);
        QTest::mouseRelease(row, Qt::LeftButton);
        QCOMPARE(ui.app->router().currentPath(), QStringLiteral("/settings"));
        // Comparing the pointer as well as the path shows that the screen was not rebuilt under
        // the same address.
        QCOMPARE(ui.app->currentScreen(), ui.screen);
    }
    QVERIFY(ui.root.urlOpener.opened.isEmpty());
    QCOMPARE(ui.screen->versionText()->text(), QStringLiteral("1.0.0"));
}

void SettingsScreenTest::controlsAreNamedAndReachableByKeyboard_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("en") << "en"
                        << QStringList{"Dark", "Light", "System", "TR", "EN", "RU", "Block traffic if the VPN drops",
                                       "Notifications", "Start MorvaVPN at login", "Connect when MorvaVPN starts",
                                       "Rate the App", "Privacy Policy", "Terms of Use"};
    QTest::newRow("tr") << "tr"
                        << QStringList{"Koyu", "Açık", "Sistem", "TR", "EN", "RU", "VPN kesilirse trafiği engelle",
                                       "Bildirimler", "Oturum açılınca MorvaVPN'i başlat", "MorvaVPN başlayınca bağlan",
                                       "Uygulamayı Puanla", "Gizlilik Politikası", "Kullanım Koşulları"};
}

void SettingsScreenTest::controlsAreNamedAndReachableByKeyboard()
{
    QFETCH(QString, language);
    QFETCH(QStringList, names);
    SettingsInterface ui;
    QCoro::waitFor(ui.settings.setLanguage(language));
    ui.app->activateWindow();
    // Qt reports a focus widget only while one of the application's windows is active, so the Tab
    // walk has to wait for this.
    QVERIFY(QTest::qWaitForWindowActive(ui.app.get()));

    // One list serves twice: its order matches the names in the table and is also the expected Tab
    // order. It holds 3 themes, 3 languages, 4 switches and 3 rows, 13 in all.
    QList<QWidget *> controls;
    for (QAbstractButton *segment : ui.screen->themeControl()->buttons())
        controls << segment;
    for (QAbstractButton *segment : ui.screen->languageControl()->buttons())
        controls << segment;
    controls << ui.screen->killSwitchSwitch() << ui.screen->notificationsSwitch() << ui.screen->startAtLoginSwitch()
             << ui.screen->autoConnectSwitch();
    for (ActionRow *row : ui.screen->actionRows())
        controls << row;
    QCOMPARE(controls.size(), names.size());
    for (int i = 0; i < controls.size(); ++i)
        QCOMPARE(accessibleName(controls[i]), names[i]);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(controls[i]->toolTip(), names[i]);

    // Tab walks the controls in the order they are shown; Space chooses.
    controls.first()->setFocus(Qt::TabFocusReason);
    // Starts at 1 because the first control already has the focus. Each Tab goes to the widget
    // that the previous round proved to be focused.
    for (int i = 1; i < controls.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), controls[i]);
    }
    QTest::keyClick(ui.screen->languageControl()->button(QStringLiteral("ru")), Qt::Key_Space);
    QTRY_COMPARE(ui.settings.language(), QStringLiteral("ru"));
    // Notifications are on by default, so one Space turns them off.
    QTest::keyClick(ui.screen->notificationsSwitch(), Qt::Key_Space);
    QTRY_VERIFY(!ui.settings.notifications());
}

} // namespace morva

QTEST_MAIN(morva::SettingsScreenTest)
#include "tst_settings_screen.moc"
