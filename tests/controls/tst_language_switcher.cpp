// The language switcher and its menu over a real SettingsProvider whose stores
// live in memory.

#include "pixel_probe.h"
#include "platform/qt/memory_stores.h"
#include "providers/settings_provider.h"
#include "services/account/storage_service.h"
#include "ui/controls/language_switcher.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>

namespace morva {

using namespace morva::testing;

namespace {

// A provider on top of in-memory stores, wired by member order: the raw pointer is made first, the
// storage takes ownership of it, and the provider is built on the storage last. Destruction runs
// backwards, so the provider goes before the storage. Reordering the members would break both.
struct Settings {
    MemoryPreferences *preferences = new MemoryPreferences;  // owned by the storage
    StorageService storage{std::make_unique<MemoryKeyStore>(), std::unique_ptr<MemoryPreferences>(preferences)};
    // A reference, not a copy, so a test sees whatever has been written since. It is valid as long
    // as the storage keeps the preferences alive.
    const std::map<QString, QVariant> &stored = preferences->values;
    // The fixed English locale makes EN the starting language on any machine.
    SettingsProvider provider{storage, QLocale(QLocale::English)};

    // setLanguage is a coroutine. waitFor runs an event loop until it has finished, so a test can
    // check the result on its next line.
    void choose(const QString &code) { QCoro::waitFor(provider.setLanguage(code)); }
};

// The login screen's window with the switcher in its top right corner.
struct Screen {
    QWidget window;
    LanguageSwitcher *switcher;
    // The switcher works on settings.provider, so each test declares its Settings before its
    // Screen and the provider outlives the window.
    explicit Screen(Settings &settings, bool dark = true)
    {
        makePage(window, dark);
        window.resize(460, 860);
        switcher = new LanguageSwitcher(settings.provider, &window);
        switcher->resize(switcher->sizeHint());
        // No layout places the button. One 80 pixels wide would start at x = 364 and leave 16
        // pixels to its right.
        switcher->move(460 - 16 - switcher->width(), 6);
        window.show();
    }
};

// Asks the accessibility layer, not the widget, so the tests see what a screen reader is given.
// The widget must have an accessible interface.
QString accessibleName(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// Returns the direct children in child order, which the tests use as indexes: 0 is Türkçe, 1 is
// Русский, 2 is English.
QList<QAbstractButton *> menuItems(QWidget *menu)
{
    return menu->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly);
}

} // namespace

// Each test runs once per row of its _data partner and builds a fresh Settings and Screen, so no
// choice carries over from row to row. Simulated clicks and keys drive the switcher; the results
// are read from the provider, the stored values, the accessibility tree and grabbed pixels.
class LanguageSwitcherTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheLanguageOfTheProvider_data();
    void showsTheLanguageOfTheProvider();
    void buttonColoursInBothThemes_data();
    void buttonColoursInBothThemes();
    void menuListsTheLanguagesAndMarksTheCurrentOne_data();
    void menuListsTheLanguagesAndMarksTheCurrentOne();
    void choosingSetsTheLanguage_data();
    void choosingSetsTheLanguage();
    void closingWithoutAChoiceChangesNothing_data();
    void closingWithoutAChoiceChangesNothing();
};

void LanguageSwitcherTest::showsTheLanguageOfTheProvider_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Turkish") << "tr" << "TR";
    QTest::newRow("Russian") << "ru" << "RU";
    QTest::newRow("English") << "en" << "EN";
    QTest::newRow("a code it does not know") << "de" << "EN";
    QTest::newRow("an empty code") << "" << "EN";
}

void LanguageSwitcherTest::showsTheLanguageOfTheProvider()
{
    QFETCH(QString, code);
    QFETCH(QString, shown);
    Settings settings;
    Screen screen(settings);
    QCOMPARE(accessibleName(screen.switcher), QStringLiteral("EN"));
    // Moves to another language first, so that the choice below has to change the label. Without
    // this step the English row would start and end at EN and pass even if the switcher never
    // updated. The Russian row goes through Turkish for the same reason.
    settings.choose(code == QLatin1String("ru") ? QStringLiteral("tr") : QStringLiteral("ru"));

    // Follows the provider's notification, not a copy taken at construction.
    settings.choose(code);
    QCOMPARE(screen.switcher->shownCode(), shown);
    QCOMPARE(accessibleName(screen.switcher), shown);
    QCOMPARE(QAccessible::queryAccessibleInterface(screen.switcher)->role(), QAccessible::ButtonMenu);
    QVERIFY(screen.switcher->toolTip().isEmpty());
}

void LanguageSwitcherTest::buttonColoursInBothThemes_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << true;
    QTest::newRow("light") << false;
}

void LanguageSwitcherTest::buttonColoursInBothThemes()
{
    QFETCH(bool, dark);
    const AppColors palette = dark ? AppColors::dark() : AppColors::light();
    Settings settings;
    Screen screen(settings, dark);
    LanguageSwitcher *switcher = screen.switcher;

    // 1 + 8 above and below a row as high as the 18-pixel arrow; 1 + 12 at the sides.
    const QSize size = switcher->sizeHint();
    QCOMPARE(size.height(), 36);
    const QImage image = snapshot(*switcher);
    const int middle = size.height() / 2;
    QCOMPARE(image.pixelColor(0, middle), palette.border);
    QCOMPARE(image.pixelColor(size.width() - 1, middle), palette.border);
    QCOMPARE(image.pixelColor(middle, 0), palette.border);
    QCOMPARE(image.pixelColor(3, 3), palette.surface);
    // Column 12 is the last one of the side padding: the border takes column 0, the padding 1 to
    // 12, and the globe starts at 13.
    QCOMPARE(image.pixelColor(12, middle), palette.surface);

    const QRect globe(13, middle - 8, 16, 16);
    // The text starts at 36, 7 pixels after the globe, and ends where the arrow's box begins. A
    // button 100 wide leaves it 100 - 67 = 33 pixels.
    const QRect code(13 + 16 + 7, 9, size.width() - 13 - 16 - 7 - 18 - 13, 18);
    const QRect arrow(size.width() - 13 - 18, middle - 9, 18, 18);
    QVERIFY(code.width() > 10);
    // The test takes the pixel closest to the wanted colour, since antialiased edges blend with
    // the background. The small tolerance allows for glyphs without a fully covered pixel.
    QVERIFY2(nearest(image, globe, palette.textSecondary) <= 10, "globe not in the secondary text colour");
    QVERIFY2(nearest(image, code, palette.textPrimary) <= 12, "code not in the primary text colour");
    QVERIFY2(nearest(image, arrow, palette.textMuted) <= 10, "arrow not in the muted text colour");
    // The upper limits alone would not show that the colours are kept apart, so the arrow and the
    // globe must also stay well away from the primary text colour.
    QVERIFY(nearest(image, arrow, palette.textPrimary) > 30);
    QVERIFY(nearest(image, globe, palette.textPrimary) > 30);
    // Nothing is drawn beside the row.
    QCOMPARE(nearest(image, QRect(1, 1, 11, size.height() - 2), palette.surface), 0);
    QVERIFY(nearest(image, QRect(1, 1, 11, size.height() - 2), palette.textPrimary) > 100);
}

void LanguageSwitcherTest::menuListsTheLanguagesAndMarksTheCurrentOne_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << true;
    QTest::newRow("light") << false;
}

void LanguageSwitcherTest::menuListsTheLanguagesAndMarksTheCurrentOne()
{
    QFETCH(bool, dark);
    const AppColors palette = dark ? AppColors::dark() : AppColors::light();
    Settings settings;
    // Chosen before the switcher exists, so the mark on Русский also shows that the language is
    // read at construction.
    settings.choose(QStringLiteral("ru"));
    Screen screen(settings, dark);
    QTest::mouseClick(screen.switcher, Qt::LeftButton);
    QWidget *menu = screen.switcher->menu();
    QVERIFY(menu != nullptr);
    QVERIFY(menu->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), menu);

    // Below the button, its right edge on the button's: the button sits at the window's right.
    const QRect button(screen.switcher->mapToGlobal(QPoint(0, 0)), screen.switcher->size());
    QCOMPARE(menu->geometry().top(), button.bottom() + 1);
    QCOMPARE(menu->geometry().right(), button.right());

    QCOMPARE(menu->height(), 1 + 8 + 3 * 44 + 8 + 1);
    // The width goes in steps of 56 with at least two of them: 112, 168, 224 and so on.
    QVERIFY(menu->width() >= 112 && menu->width() % 56 == 0);
    const QList<QAbstractButton *> items = menuItems(menu);
    QCOMPARE(items.size(), 3);
    const QStringList names{QStringLiteral("Türkçe"), QStringLiteral("Русский"), QStringLiteral("English")};
    QAccessibleInterface *menuNode = QAccessible::queryAccessibleInterface(menu);
    QCOMPARE(menuNode->role(), QAccessible::PopupMenu);
    for (int i = 0; i < 3; ++i) {
        // Rows follow each other without gaps inside the border. The third starts at 9 + 88 = 97
        // and ends before 141, which leaves 8 of padding and 1 of border up to 150.
        QCOMPARE(items[i]->geometry(), QRect(1, 9 + 44 * i, menu->width() - 2, 44));
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(items[i]);
        QCOMPARE(node->role(), QAccessible::MenuItem);
        QCOMPARE(node->text(QAccessible::Name), names[i]);
        QCOMPARE(bool(node->state().checked), i == 1);
    }

    const QImage image = snapshot(*menu);
    QCOMPARE(image.pixelColor(0, menu->height() / 2), palette.border);
    QCOMPARE(image.pixelColor(menu->width() - 1, 20), palette.border);
    QCOMPARE(image.pixelColor(4, 4), palette.surface);
    for (int i = 0; i < 3; ++i) {
        const QRect item = items[i]->geometry();
        const QRect check(item.left() + 12, item.top() + 14, 16, 16);
        // The name starts 38 pixels into the row, after the check's column and a gap of 10, and
        // stops 12 before its end. This holds for unmarked rows too, so the names line up.
        const QRect name(item.left() + 12 + 16 + 10, item.top() + 8, item.width() - 12 - 16 - 10 - 12, 28);
        if (i == 1) {
            // A thin glyph: its most covered pixel is still clearly violet.
            QVERIFY2(nearest(image, check, accent::violet) <= 40, "the current language has no violet check");
            QVERIFY2(nearest(image, name, accent::violet) <= 12, "the current name is not violet");
        } else {
            // An exact match with the surface only proves that some pixel is empty; the violet
            // distance on the next line proves that no check is drawn.
            QCOMPARE(nearest(image, check, palette.surface), 0);
            QVERIFY2(nearest(image, check, accent::violet) > 80, "a check on another language");
            QVERIFY2(nearest(image, name, palette.textPrimary) <= 12, "another name not in primary text");
            QVERIFY(nearest(image, name, accent::violet) > 60);
        }
    }
}

void LanguageSwitcherTest::choosingSetsTheLanguage_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a click on Русский") << false << "ru";
    QTest::newRow("Enter, Down past English to Türkçe, Enter") << true << "tr";
}

void LanguageSwitcherTest::choosingSetsTheLanguage()
{
    QFETCH(bool, byKeyboard);
    QFETCH(QString, expected);
    Settings settings;
    Screen screen(settings);
    // Attached after the setup and before any input, so the count covers the choice alone.
    QSignalSpy changed(&settings.provider, &SettingsProvider::changed);

    if (byKeyboard) {
        // Keyboard focus needs an active window; without it focusWidget() would not follow
        // setFocus().
        screen.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen.window));
        screen.switcher->setFocus(Qt::TabFocusReason);
        QTest::keyClick(screen.switcher, Qt::Key_Return);
        QWidget *menu = screen.switcher->menu();
        QVERIFY(menu != nullptr);
        // Focus may arrive after the menu opens, so this retries. It must land on English, the
        // current language, and Down from there wraps from index 2 to 0.
        QTRY_COMPARE(QApplication::focusWidget(), menuItems(menu).at(2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), menuItems(menu).at(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    } else {
        QTest::mouseClick(screen.switcher, Qt::LeftButton);
        QWidget *menu = screen.switcher->menu();
        QVERIFY(menu != nullptr);
        QAbstractButton *russian = menuItems(menu).at(1);
        QTest::mouseClick(russian, Qt::LeftButton);
    }

    // The click only starts the change, which may finish later in the event loop, so the first
    // check waits for it.
    QTRY_COMPARE(settings.provider.language(), expected);
    QVERIFY(settings.provider.languageChosen());
    // One choice gives exactly one notification, although it changes both the language and
    // languageChosen().
    QCOMPARE(changed.count(), 1);
    QCOMPARE(settings.stored.at(QStringLiteral("settings_language")), QVariant(expected));
    QTRY_VERIFY(screen.switcher->menu() == nullptr);
    QCOMPARE(accessibleName(screen.switcher), expected.toUpper());
}

void LanguageSwitcherTest::closingWithoutAChoiceChangesNothing_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Escape") << true;
    QTest::newRow("a click elsewhere") << false;
}

void LanguageSwitcherTest::closingWithoutAChoiceChangesNothing()
{
    QFETCH(bool, byEscape);
    Settings settings;
    Screen screen(settings);
    QSignalSpy changed(&settings.provider, &SettingsProvider::changed);
    QTest::mouseClick(screen.switcher, Qt::LeftButton);
    // A QPointer, because the menu may be deleted when it closes; the wait below accepts a deleted
    // menu as well as a hidden one.
    QPointer<QWidget> menu = screen.switcher->menu();
    QVERIFY(menu);

    // The point for the click is in the menu's coordinates: x = -100 lies left of it and y = 300
    // below its 150 rows.
    if (byEscape)
        QTest::keyClick(menu, Qt::Key_Escape);
    else
        QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(-100, 300));

    QTRY_VERIFY(menu.isNull() || !menu->isVisible());
    // Lets queued work run first, so a late change would still be counted.
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 0);
    QVERIFY(settings.stored.empty());
    QCOMPARE(settings.provider.language(), QStringLiteral("en"));
    // Tells the default English from an English the user picked: language() is "en" in both cases.
    QVERIFY(!settings.provider.languageChosen());
    // It opens again afterwards.
    QTest::mouseClick(screen.switcher, Qt::LeftButton);
    QVERIFY(screen.switcher->menu() != nullptr);
}

} // namespace morva

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is declared in this source file.
QTEST_MAIN(morva::LanguageSwitcherTest)
#include "tst_language_switcher.moc"
