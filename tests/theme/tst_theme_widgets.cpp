#include "grab_support.h"
#include "theme_test_support.h"

#include "ui/theme/theme_controller.h"
#include "ui/theme/theme_selectors.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace morva;

namespace {

// Standard widgets placed by hand, so that every sample point is known.
struct Board {
    Board()
    {
        root.setAutoFillBackground(true);
        root.resize(300, 560);
        filled->setGeometry(10, 10, 200, 50);
        outlined->setGeometry(10, 70, 200, 50);
        theme::setVariant(outlined, theme::kOutlinedButton);
        field->setGeometry(10, 130, 200, 50);
        focused->setGeometry(10, 190, 200, 50);
        broken->setGeometry(10, 250, 200, 50);
        theme::setError(broken, true);
        switchOn->setGeometry(10, 310, 120, 40);
        theme::setVariant(switchOn, theme::kSwitch);
        switchOn->setChecked(true);
        switchOff->setGeometry(150, 310, 120, 40);
        theme::setVariant(switchOff, theme::kSwitch);
        bar->setObjectName(QString::fromLatin1(theme::kBottomNavigationBar));
        bar->setAttribute(Qt::WA_StyledBackground);
        bar->setGeometry(0, 360, 300, 56);
        card->setGeometry(0, 420, 300, 60);
        theme::setVariant(card, theme::kCard);
        notice->setGeometry(10, 490, 200, 40);
        theme::setVariant(notice, theme::kNoticeBar);
        divider->setFrameShape(QFrame::HLine);
        divider->setGeometry(10, 545, 200, 1);
    }

    // The centre of the switch's thumb.
    QPoint thumb(QCheckBox *box) const
    {
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const int inset = box->isChecked() ? indicator.width() - 16 : 16;
        return box->geometry().topLeft() + QPoint(indicator.x() + inset, indicator.center().y());
    }

    QWidget root;
    QPushButton *filled = new QPushButton(QStringLiteral("Connect"), &root);
    QPushButton *outlined = new QPushButton(QStringLiteral("Cancel"), &root);
    QLineEdit *field = new QLineEdit(&root);
    QLineEdit *focused = new QLineEdit(&root);
    QLineEdit *broken = new QLineEdit(&root);
    QCheckBox *switchOn = new QCheckBox(&root);
    QCheckBox *switchOff = new QCheckBox(&root);
    QWidget *bar = new QWidget(&root);
    QFrame *card = new QFrame(&root);
    QFrame *notice = new QFrame(&root);
    QFrame *divider = new QFrame(&root);
};

} // namespace

class ThemeWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void componentsTakeTheThemesColours_data();
    void componentsTakeTheThemesColours();
    void menusAndDialogsTakeTheThemesColours_data();
    void menusAndDialogsTakeTheThemesColours();
};

void ThemeWidgetsTest::componentsTakeTheThemesColours_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("expected");

    // page, filled button, outlined border, field fill, field border, focused border,
    // error border, switch thumb on, switch thumb off, switch track off,
    // bottom bar, card border, card fill, notice bar, divider
    QTest::newRow("dark") << QStringLiteral("dark")
                          << QStringList{"#0a0d14", "#8b5cf6", "#242b39", "#12161f", "#242b39",
                                         "#8b5cf6", "#f0616d", "#8b5cf6", "#5c6576", "#242b39",
                                         "#0a0d14", "#242b39", "#12161f", "#171c27", "#242b39"};
    QTest::newRow("light") << QStringLiteral("light")
                           << QStringList{"#f6f7fb", "#8b5cf6", "#e2e6ef", "#f1f3f8", "#e2e6ef",
                                          "#8b5cf6", "#f0616d", "#8b5cf6", "#ffffff", "#d8dce6",
                                          "#ffffff", "#e2e6ef", "#ffffff", "#1b2130", "#e2e6ef"};
}

void ThemeWidgetsTest::componentsTakeTheThemesColours()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, expected);

    Board board;
    auto ticker = std::make_unique<test::ManualTicker>();
    test::ManualTicker *frames = ticker.get();
    ThemeController controller(&board.root, nullptr, std::move(ticker));
    controller.setMode(mode);
    frames->advance(ThemeController::kFadeMs);

    board.root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board.root));
    board.root.activateWindow();
    board.focused->setFocus();
    QTRY_VERIFY(board.focused->hasFocus());

    const QImage image = board.root.grab().toImage();
    test::keepGrab(image, QStringLiteral("widgets-") + mode);
    const auto at = [&image](int x, int y) { return image.pixelColor(x, y).name(); };

    const QStringList actual{
        at(295, 5),                               // page
        at(14, 14),                               // filled button, away from its label
        at(10, 95),                               // outlined button's 1-px border
        at(14, 134),                              // field fill inside its border
        at(10, 155),                              // field border
        at(11, 215),                              // focused border, second pixel of two
        at(10, 275),                              // error border
        at(board.thumb(board.switchOn).x(), board.thumb(board.switchOn).y()),
        at(board.thumb(board.switchOff).x(), board.thumb(board.switchOff).y()),
        at(board.thumb(board.switchOff).x() + 14, board.thumb(board.switchOff).y()),
        at(5, 365),                               // bottom bar
        at(16, 426),                              // card border, inside its 16/6 margin
        at(20, 430),                              // card fill
        at(15, 495),                              // notice bar
        at(50, 545),                              // divider
    };
    QCOMPARE(actual, expected);
    // Unfocused fields keep a single-pixel border.
    QCOMPARE(at(11, 155), expected.at(3));
}

void ThemeWidgetsTest::menusAndDialogsTakeTheThemesColours_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("expected");

    // menu fill, menu outline, dialog fill, dialog outline, dialog title ink
    QTest::newRow("dark") << QStringLiteral("dark")
                          << QStringList{"#12161f", "#242b39", "#12161f", "#242b39", "#eceff5"};
    QTest::newRow("light") << QStringLiteral("light")
                           << QStringList{"#ffffff", "#e2e6ef", "#ffffff", "#e2e6ef", "#0a0d14"};
}

void ThemeWidgetsTest::menusAndDialogsTakeTheThemesColours()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, expected);

    QWidget root;
    auto ticker = std::make_unique<test::ManualTicker>();
    test::ManualTicker *frames = ticker.get();
    ThemeController controller(&root, nullptr, std::move(ticker));
    controller.setMode(mode);
    frames->advance(ThemeController::kFadeMs);

    QMenu menu(&root);
    menu.addAction(QStringLiteral("Türkçe"));
    menu.addAction(QStringLiteral("English"));
    const QImage menuImage = menu.grab().toImage();

    QDialog dialog(&root);
    dialog.resize(240, 120);
    auto *title = new QLabel(QStringLiteral("HHHHHHHH"), &dialog);
    theme::setVariant(title, theme::kDialogTitle);
    title->setGeometry(20, 20, 200, 40);
    const QImage dialogImage = dialog.grab().toImage();
    test::keepGrab(menuImage, QStringLiteral("menu-") + mode);
    test::keepGrab(dialogImage, QStringLiteral("dialog-") + mode);

    // The title's ink: its pixel farthest in lightness from the dialog's fill.
    const int fill = dialogImage.pixelColor(120, 5).lightness();
    QColor ink = dialogImage.pixelColor(120, 5);
    for (int y = 20; y < 60; ++y) {
        for (int x = 20; x < 220; ++x) {
            const QColor pixel = dialogImage.pixelColor(x, y);
            if (qAbs(pixel.lightness() - fill) > qAbs(ink.lightness() - fill))
                ink = pixel;
        }
    }
    const QStringList actual{menuImage.pixelColor(menuImage.width() - 3, 3).name(), menuImage.pixelColor(0, 3).name(),
                             dialogImage.pixelColor(120, 5).name(), dialogImage.pixelColor(0, 60).name(), ink.name()};
    QCOMPARE(actual, expected);
    QCOMPARE(title->font().pixelSize(), 17);
    QCOMPARE(title->font().weight(), QFont::DemiBold);
}

QTEST_MAIN(ThemeWidgetsTest)
#include "tst_theme_widgets.moc"
