// Hairline, DiamondIcon and the top bar, read back from their grabs in both themes.

#include "pixel_probe.h"
#include "ui/controls/diamond_icon.h"
#include "ui/controls/hairline.h"
#include "ui/controls/morva_app_bar.h"
#include "ui/controls/screen_scroll_area.h"

#include <QAccessible>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace morva {

using namespace morva::testing;

// Each test puts a control on a bare page, grabs it into an image and compares single pixels or
// small areas with the expected colours; the layout tests compare geometry instead. Pages are
// local to each test and own the controls placed on them, so nothing is shared between tests. Most
// rows differ only in theme or colour, and the positions checked stay the same.
class PaintedControlsTest : public QObject {
    Q_OBJECT

private slots:
    void hairlineFadesTheBorderColour_data();
    void hairlineFadesTheBorderColour();
    void diamondFramesTheIcon_data();
    void diamondFramesTheIcon();
    void appBarKeepsItsColoursInBothThemes_data();
    void appBarKeepsItsColoursInBothThemes();
    void appBarCentresTheLogoAndNamesIt();
    void appBarPlacesActionsAtTheTrailingEnd();
    void scrollingColumnStaysCentred();
};

void PaintedControlsTest::hairlineFadesTheBorderColour_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("inset");
    QTest::newRow("dark, full width") << true << 0;
    QTest::newRow("dark, inset 20") << true << 20;
    QTest::newRow("light, full width") << false << 0;
    QTest::newRow("light, inset 20") << false << 20;
}

void PaintedControlsTest::hairlineFadesTheBorderColour()
{
    QFETCH(bool, dark);
    QFETCH(int, inset);
    const AppColors palette = dark ? AppColors::dark() : AppColors::light();

    QWidget page;
    // The page is painted in the surface colour, since the expected blends below are mixed over
    // it.
    makePage(page, dark, palette.surface);
    auto *layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *rule = new Hairline(inset);
    layout->addWidget(rule);
    page.resize(240, 1);
    QCOMPARE(rule->height(), 1);

    const QImage image = snapshot(*rule);
    const int lineStart = inset;
    const int lineWidth = rule->width() - 2 * inset;
    // Maps 0 to 1 onto the line without its insets. With a rule 240 wide and an inset of 20, the
    // line is 200 wide: 0.5 reads x = 20 + 99 = 119 and 1.0 reads x = 219, its last pixel.
    const auto at = [&](double fraction) {
        return image.pixelColor(lineStart + int(fraction * (lineWidth - 1)), 0);
    };
    // 0 at both ends, 0.7 in the middle, linear between.
    QVERIFY2(distance(at(0.5), blend(palette.border, 0.7, palette.surface)) <= 2, qPrintable(describe(at(0.5))));
    // A quarter of the way is half of the way to the middle, so half of 0.7. This is what tells a
    // linear fade from a curved one.
    QVERIFY(distance(at(0.25), blend(palette.border, 0.35, palette.surface)) <= 2);
    QVERIFY(distance(at(0.0), palette.surface) <= 1);
    QVERIFY(distance(at(1.0), palette.surface) <= 1);
    // The insets must be untouched, so they are compared exactly, from both ends inwards. With no
    // inset the loop does not run.
    for (int x = 0; x < inset; ++x) {
        QCOMPARE(image.pixelColor(x, 0), palette.surface);
        QCOMPARE(image.pixelColor(rule->width() - 1 - x, 0), palette.surface);
    }
}

// An empty optional means that no colour is set. The rows cover the fallback chain: the icon takes
// the frame's colour, and the frame takes violet.
void PaintedControlsTest::diamondFramesTheIcon_data()
{
    QTest::addColumn<std::optional<QColor>>("frame");
    QTest::addColumn<std::optional<QColor>>("icon");
    QTest::addColumn<QColor>("expectedFrame");
    QTest::addColumn<QColor>("expectedIcon");
    QTest::newRow("defaults: violet frame and icon")
        << std::optional<QColor>() << std::optional<QColor>() << accent::violet << accent::violet;
    QTest::newRow("icon follows the frame") << std::optional(accent::red) << std::optional<QColor>()
                                            << accent::red << accent::red;
    QTest::newRow("icon of its own") << std::optional(accent::red) << std::optional(accent::green)
                                     << accent::red << accent::green;
}

void PaintedControlsTest::diamondFramesTheIcon()
{
    QFETCH(std::optional<QColor>, frame);
    QFETCH(std::optional<QColor>, icon);
    QFETCH(QColor, expectedFrame);
    QFETCH(QColor, expectedIcon);

    QWidget page;
    makePage(page, true);
    auto *diamond = new DiamondIcon(IconName::ErrorOutline, 60, &page);
    diamond->setFrameColor(frame);
    diamond->setIconColor(icon);
    page.resize(60, 60);
    QCOMPARE(diamond->size(), QSize(60, 60));

    const QImage image = snapshot(*diamond);
    // The icon takes 0.46 of the side, centred; the frame lies between it and the box.
    const QRect iconBox(16, 16, 28, 28);
    // Stops 2 pixels short of the icon's box, so that the icon's soft edge cannot count as frame.
    const QRect leftOfIcon(0, 0, 14, 60);
    QVERIFY2(nearest(image, iconBox, expectedIcon) <= 8, "the icon is not drawn in its colour");
    QVERIFY2(nearest(image, leftOfIcon, expectedFrame) <= 12, "the frame is not drawn in its colour");
    // Only the row with two different colours can show a leak; in the others the frame itself
    // would match.
    if (expectedIcon != expectedFrame)
        QVERIFY2(nearest(image, leftOfIcon, expectedIcon) > 60, "the icon colour leaks into the frame");

    // Turned by 45° with its corners on the box: frame at the middle of the top
    // and left edges, none in the box's corners.
    QVERIFY(nearest(image, QRect(26, 0, 8, 3), expectedFrame) <= 60);
    // The limit is wider here than for the frame's side, because only the thin tip of the diamond
    // reaches this strip.
    QVERIFY(nearest(image, QRect(0, 26, 3, 8), expectedFrame) <= 60);
    // The diamond's upper left edge runs along x + y = 30, while the farthest pixel of that corner
    // area has 9 + 9 = 18. The page colour must therefore be found there and the frame colour must
    // not.
    for (const QRect corner : {QRect(0, 0, 10, 10), QRect(50, 0, 10, 10), QRect(0, 50, 10, 10), QRect(50, 50, 10, 10)})
        QVERIFY2(nearest(image, corner, kDarkPage) == 0 && nearest(image, corner, expectedFrame) > 100,
                 "the frame reaches a corner of the box");
}

void PaintedControlsTest::appBarKeepsItsColoursInBothThemes_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark theme") << true;
    QTest::newRow("light theme") << false;
}

// The expected bar colours are literals, not taken from the palette, because they must be the same
// in both rows. Only the page below changes with the theme.
void PaintedControlsTest::appBarKeepsItsColoursInBothThemes()
{
    QFETCH(bool, dark);
    QWidget page;
    makePage(page, dark);
    auto *layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bell = new QToolButton;
    auto *bar = new MorvaAppBar(QStringLiteral("MorvaVPN"), {bell});
    layout->addWidget(bar);
    layout->addStretch();
    page.resize(460, 200);
    page.show();
    // Waits until the window is on screen, so the layout has given the bar its place before its
    // geometry is read.
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    QCOMPARE(bar->sizeHint().height(), 56);
    QCOMPARE(bar->geometry(), QRect(0, 0, 460, 56));

    const QImage image = snapshot(*bar);
    const QColor white(0xFF, 0xFF, 0xFF);
    // Row 54 is included because it is the last white one, directly above the bottom line in row
    // 55.
    for (const QPoint point : {QPoint(0, 0), QPoint(20, 28), QPoint(459, 54), QPoint(100, 54)})
        QCOMPARE(image.pixelColor(point), white);
    // Samples the line at 20 places across the full width, from x = 0 to 437.
    for (int x = 0; x < 460; x += 23)
        QCOMPARE(image.pixelColor(x, 55), QColor(0xE9, 0xEB, 0xF0));
    // Below the bar the page goes on in its own theme.
    QCOMPARE(snapshot(page).pixelColor(5, 60), dark ? kDarkPage : kLightPage);

    // Whatever stands on the bar draws in its foreground, not the theme's text colour.
    QCOMPARE(colors(bell).textPrimary, QColor(0x0A, 0x0D, 0x14));
    // Buttons and plain text read different palette roles, so both must carry the bar's
    // foreground.
    QCOMPARE(bell->palette().color(QPalette::ButtonText), QColor(0x0A, 0x0D, 0x14));
    QCOMPARE(bell->palette().color(QPalette::WindowText), QColor(0x0A, 0x0D, 0x14));
}

void PaintedControlsTest::appBarCentresTheLogoAndNamesIt()
{
    QWidget page;
    makePage(page, true);
    auto *bar = new MorvaAppBar(QStringLiteral("MorvaVPN"), {}, &page);
    bar->setGeometry(0, 0, 460, 56);

    QAccessibleInterface *barNode = QAccessible::queryAccessibleInterface(bar);
    QCOMPARE(barNode->role(), QAccessible::ToolBar);
    // The bar has no actions here, so the logo must be its only accessible child.
    QCOMPARE(barNode->childCount(), 1);
    QAccessibleInterface *logoNode = barNode->child(0);
    QCOMPARE(logoNode->role(), QAccessible::Graphic);
    QCOMPARE(logoNode->text(QAccessible::Name), QStringLiteral("MorvaVPN"));
    bar->setTitle(QStringLiteral("Servers"));
    // The node fetched before setTitle() is asked again: the name has to be read live, not kept
    // from the first query.
    QCOMPARE(logoNode->text(QAccessible::Name), QStringLiteral("Servers"));

    // Comes after the accessibility checks, so those run even in a build without the artwork.
    if (!QFile::exists(MorvaAppBar::kLogoPath))
        QSKIP("the logo artwork is not linked into this build");
    // The logo is whatever is not white above the bottom line.
    const QImage image = snapshot(*bar);
    // Starts empty and grows to the bounding box of the pixels found, as uniting a null rectangle
    // with another gives the other.
    QRect drawn;
    for (int y = 0; y < 55; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The threshold skips pixels that are almost white, so faint antialiasing does not
            // widen the box.
            if (distance(image.pixelColor(x, y), Qt::white) > 16)
                drawn |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY2(!drawn.isEmpty(), "no logo drawn");
    QVERIFY2(drawn.height() <= 32 && drawn.height() >= 20, qPrintable(QString::number(drawn.height())));
    // Columns run from 0 to 459, so a centred logo has left + right = 459, as with 180 and 279. A
    // difference of 4 in the sum is 2 pixels off centre.
    QVERIFY(std::abs((drawn.left() + drawn.right()) - 459) <= 4);
    // A 32-pixel box centred in the 56 rows of the bar covers rows 12 to 43.
    QVERIFY(drawn.top() >= 12 && drawn.bottom() <= 43);
}

void PaintedControlsTest::appBarPlacesActionsAtTheTrailingEnd()
{
    QWidget page;
    auto *first = new QToolButton;
    auto *second = new QToolButton;
    first->setFixedSize(48, 48);
    second->setFixedSize(40, 40);
    auto *bar = new MorvaAppBar(QStringLiteral("MorvaVPN"), {first, second}, &page);
    bar->setGeometry(0, 0, 460, 56);
    page.show();

    // The extra parentheses keep the macro from splitting its arguments at the comma in the
    // braces.
    QCOMPARE(bar->actions(), (QList<QWidget *>{first, second}));
    // Actions are packed against the right edge in list order and centred vertically. The last
    // takes 460 - 40 = 420 and (56 - 40) / 2 = 8; the first ends where it begins, at 420 - 48 =
    // 372 and (56 - 48) / 2 = 4.
    QCOMPARE(second->geometry(), QRect(420, 8, 40, 40));
    QCOMPARE(first->geometry(), QRect(372, 4, 48, 48));

    bar->resize(300, 56);
    QCOMPARE(second->geometry().right(), 299);
    // A hidden action gives up its place: after the next resize the first one moves to the edge,
    // whose last column is 319.
    second->hide();
    bar->resize(320, 56);
    QCOMPARE(first->geometry().right(), 319);
}

// The column's content keeps its width and its centre when it grows long
// enough to scroll and the bar appears, and again when it shrinks.
void PaintedControlsTest::scrollingColumnStaysCentred()
{
    QWidget window;
    window.resize(460, 400);
    QScrollArea *area = screenScrollArea(&window);
    area->setGeometry(window.rect());
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 0, 20, 0);
    auto *card = new QWidget;
    card->setFixedHeight(100);
    column->addWidget(card);
    area->setWidget(content);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Measures anew at each call, in window coordinates, so scrolling or a shifted column would
    // show.
    const auto cardInWindow = [&] { return QRect(card->mapTo(&window, QPoint(0, 0)), card->size()); };
    const QRect still = cardInWindow();
    QCOMPARE(still.left(), 20);
    // right() is the last column inside the card: 460 - 1 - 439 = 20, the same margin as on the
    // left.
    QCOMPARE(window.width() - 1 - still.right(), 20);

    // Taller than the 400-pixel window, so the column has to scroll. The layout follows through
    // posted events, which is why the checks retry.
    card->setFixedHeight(1000);
    QTRY_VERIFY(area->verticalScrollBar()->isVisible());
    QTRY_COMPARE(cardInWindow().width(), still.width());
    QCOMPARE(cardInWindow().left(), still.left());
    // The bar lies over the right margin, on top of the column.
    const QRect bar(area->verticalScrollBar()->mapTo(&window, QPoint(0, 0)), area->verticalScrollBar()->size());
    QVERIFY(bar.left() > cardInWindow().right());
    // childAt() returns the topmost widget at a point, so this fails if the content covers the
    // bar.
    QCOMPARE(window.childAt(bar.center()), area->verticalScrollBar());

    card->setFixedHeight(100);
    QTRY_VERIFY(!area->verticalScrollBar()->isVisible());
    // Compares the whole rectangle, so the card must also be back at its old height and vertical
    // position.
    QTRY_COMPARE(cardInWindow(), still);
}

} // namespace morva

QTEST_MAIN(morva::PaintedControlsTest)
#include "tst_painted_controls.moc"
