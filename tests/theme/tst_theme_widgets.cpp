/*
 * Draws standard widgets under the theme controller and compares single pixels with the colours
 * expected for the dark and the light mode. A test sets the mode on a controller over a root
 * widget, then advances the manual motion by kFadeMs so that nothing is sampled in mid-fade. The
 * widgets are grabbed into an image, which is kept under a name ending in the mode. Colours read
 * at points fixed by the layout are compared as one list, so their order must match the list in
 * the data function.
 */
#include "grab_support.h"
#include "manual_motion.h"
#include "theme_test_support.h"

#include "ui/theme/theme_controller.h"
#include "ui/theme/theme_selectors.h"

#include <QCheckBox>
#include <QMenu>
#include <QLineEdit>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace morva;

namespace {

// Standard widgets placed by hand, so that every sample point is known.
struct Board {
    // The children already exist here, since member initialisers run before this body. The sample
    // points in the test are worked out from these rectangles: moving a widget means moving its
    // points too.
    Board()
    {
        // The page colour is read at (295, 5), right of every child: the widest reaches x 270.
        root.setAutoFillBackground(true);
        root.resize(300, 420);
        hinted->setGeometry(10, 10, 200, 50);
        // The upright stems of the H give inkIn() pixels that the ink covers fully, not just
        // blended edges.
        hinted->setPlaceholderText(QStringLiteral("HHHHHHHH"));
        field->setGeometry(10, 130, 200, 50);
        focused->setGeometry(10, 190, 200, 50);
        broken->setGeometry(10, 250, 200, 50);
        theme::setError(broken, true);
        switchOn->setGeometry(10, 310, 120, 40);
        theme::setVariant(switchOn, theme::kSwitch);
        switchOn->setChecked(true);
        switchOff->setGeometry(150, 310, 120, 40);
        theme::setVariant(switchOff, theme::kSwitch);
    }

    // The centre of the switch's thumb.
    QPoint thumb(QCheckBox *box) const
    {
        QStyleOptionButton option;
        option.initFrom(box);
        // The style gives the indicator's rectangle in the box's own coordinates.
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        // The thumb's centre lies 16 pixels from the right end when checked, from the left end
        // otherwise. An indicator 50 wide gives 34 and 16.
        const int inset = box->isChecked() ? indicator.width() - 16 : 16;
        // Adding the box's position turns the point into root coordinates, which holds because the
        // box is a direct child of root.
        return box->geometry().topLeft() + QPoint(indicator.x() + inset, indicator.center().y());
    }

    // Must stay the first member: the others take its address as their parent while they are
    // built. It also deletes them.
    QWidget root;
    QLineEdit *hinted = new QLineEdit(&root);
    QLineEdit *field = new QLineEdit(&root);
    QLineEdit *focused = new QLineEdit(&root);
    QLineEdit *broken = new QLineEdit(&root);
    QCheckBox *switchOn = new QCheckBox(&root);
    QCheckBox *switchOff = new QCheckBox(&root);
};

// The pixel of `area` in `image` farthest in lightness from `background`:
// the full-strength ink of a text drawn there.
QColor inkIn(const QImage &image, const QRect &area, const QColor &background)
{
    // Starting from the background means that an area without text returns the background itself.
    // The distance is absolute, so it finds light ink on dark as well as dark ink on light.
    QColor ink = background;
    // QRect's bottom() and right() are inclusive: QRect(27, 20, 100, 30) covers x 27 to 126 and y
    // 20 to 49.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.lightness() - background.lightness()) > qAbs(ink.lightness() - background.lightness()))
                ink = pixel;
        }
    }
    return ink;
}

} // namespace

class ThemeWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void componentsTakeTheThemesColours_data();
    void componentsTakeTheThemesColours();
    void menusTakeTheThemesColours_data();
    void menusTakeTheThemesColours();
};

void ThemeWidgetsTest::componentsTakeTheThemesColours_data()
{
    QTest::addColumn<QString>("mode");
    // The test also reads this list by position, at(1) as the field fill and last() as the hint's
    // ink, so a new colour can't simply be appended.
    QTest::addColumn<QStringList>("expected");

    // page, field fill, field border, focused border, error border, switch
    // thumb on, switch thumb off, switch track off, the hint's ink
    QTest::newRow("dark") << QStringLiteral("dark")
                          << QStringList{"#0a0d14", "#12161f", "#242b39", "#8b5cf6", "#f0616d",
                                         "#8b5cf6", "#5c6576", "#242b39", "#5c6576"};
    QTest::newRow("light") << QStringLiteral("light")
                           << QStringList{"#f6f7fb", "#f1f3f8", "#e2e6ef", "#8b5cf6", "#f0616d",
                                          "#8b5cf6", "#ffffff", "#d8dce6", "#94a3b8"};
}

void ThemeWidgetsTest::componentsTakeTheThemesColours()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, expected);

    Board board;
    testing::ManualMotion frames;
    frames.over(&board.root);
    ThemeController controller(&board.root, nullptr);
    controller.setMode(mode);
    frames.advance(ThemeController::kFadeMs);

    board.root.show();
    // A widget has keyboard focus only in an active window, so the root must be on screen before
    // the focused border can be drawn.
    QVERIFY(QTest::qWaitForWindowExposed(&board.root));
    board.root.activateWindow();
    board.focused->setFocus();
    QTRY_VERIFY(board.focused->hasFocus());

    const QImage image = board.root.grab().toImage();
    test::keepGrab(image, QStringLiteral("widgets-") + mode);
    const auto at = [&image](int x, int y) { return image.pixelColor(x, y).name(); };

    // The style sheet's text colour once became the hint's colour too.
    const QColor hintInk = inkIn(image, QRect(27, 20, 100, 30), image.pixelColor(14, 14));
    // Points are image pixels, which equal widget coordinates at a device pixel ratio of 1.
    // Borders are read at half height, away from the corners: y 155 for a field 50 high at y 130.
    const QStringList actual{
        at(295, 5),                               // page
        at(14, 134),                              // field fill inside its border
        at(10, 155),                              // field border
        at(11, 215),                              // focused border, second pixel of two
        at(10, 275),                              // error border
        at(board.thumb(board.switchOn).x(), board.thumb(board.switchOn).y()),
        at(board.thumb(board.switchOff).x(), board.thumb(board.switchOff).y()),
        at(board.thumb(board.switchOff).x() + 14, board.thumb(board.switchOff).y()),
        hintInk.name(),
    };
    QCOMPARE(actual, expected);
    // Unfocused fields keep a single-pixel border.
    QCOMPARE(at(11, 155), expected.at(1));
    QCOMPARE(board.hinted->palette().color(QPalette::PlaceholderText).name(), expected.last());
}

void ThemeWidgetsTest::menusTakeTheThemesColours_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("expected");

    // menu fill, menu outline
    QTest::newRow("dark") << QStringLiteral("dark") << QStringList{"#12161f", "#242b39"};
    QTest::newRow("light") << QStringLiteral("light") << QStringList{"#ffffff", "#e2e6ef"};
}

void ThemeWidgetsTest::menusTakeTheThemesColours()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, expected);

    QWidget root;
    testing::ManualMotion frames;
    frames.over(&root);
    ThemeController controller(&root, nullptr);
    controller.setMode(mode);
    frames.advance(ThemeController::kFadeMs);

    // Built after the mode is set, so the menu has to pick up its colours through its parent.
    QMenu menu(&root);
    menu.addAction(QStringLiteral("Türkçe"));
    menu.addAction(QStringLiteral("English"));
    const QImage menuImage = menu.grab().toImage();
    test::keepGrab(menuImage, QStringLiteral("menu-") + mode);

    // The fill is read near the top right corner, at x 117 for a menu 120 wide, and the outline in
    // the leftmost column.
    const QStringList actual{menuImage.pixelColor(menuImage.width() - 3, 3).name(), menuImage.pixelColor(0, 3).name()};
    QCOMPARE(actual, expected);
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(ThemeWidgetsTest)
#include "tst_theme_widgets.moc"
