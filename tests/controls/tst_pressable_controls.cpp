// The pressable controls' shared behaviour, read back from their grabs: the
// focus ring shows for focus the keyboard moved and for nothing else, and it
// stands out on every fill, the violet of the main button included.

#include "pixel_probe.h"
#include "ui/app/bottom_navigation_bar.h"
#include "ui/controls/filled_button.h"
#include "ui/controls/form_text_field.h"
#include "ui/controls/link_button.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/theme_fonts.h"
#include "ui/theme/theme_style.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace morva {

using namespace morva::testing;

namespace {

using MakeControl = std::function<PressableButton *()>;

// WCAG's contrast ratio of two opaque colours, 1 to 21.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast against `fill` among the pixels of `area`.
double strongestContrast(const QImage &image, const QRect &area, const QColor &fill)
{
    double best = 1.0;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), fill));
    }
    return best;
}

// A window with a link before the control under test and one after it, in a theme.
struct Row {
    QWidget window;
    LinkButton *before = new LinkButton;
    PressableButton *control = nullptr;
    LinkButton *after = new LinkButton;

    Row(bool dark, const MakeControl &make)
    {
        makePage(window, dark);
        auto *layout = new QVBoxLayout(&window);
        before->setLabel(QStringLiteral("Before"));
        after->setLabel(QStringLiteral("After"));
        control = make();
        control->setMinimumSize(160, 48);
        layout->addWidget(before);
        layout->addWidget(control);
        layout->addWidget(after);
        window.resize(240, 200);
        window.show();
        window.activateWindow();
    }

    bool ready() { return QTest::qWaitForWindowActive(&window); }

    // Whether the ring of the theme runs along the control's top edge: the
    // ring colour on its outer pixels and the halo just inside.
    bool ringShows()
    {
        const QImage image = snapshot(*control);
        const FocusRingStyle &ring = appTheme(control)->components().focusRing;
        const int x = control->width() / 2;
        return distance(image.pixelColor(x, 0), ring.ring) <= 2 && distance(image.pixelColor(x, 1), ring.ring) <= 2
               && distance(image.pixelColor(x, 2), ring.halo) <= 2;
    }
};

} // namespace

class PressableControlsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { loadThemeFonts(); }
    void focusRingOnlyForKeyboardFocus_data();
    void focusRingOnlyForKeyboardFocus();
    void focusRingStandsOutOnTheMainButton_data();
    void focusRingStandsOutOnTheMainButton();
    void screenReadersHearRoleAndName();
    void busySpinnerHoldsStillWithReducedMotion();
    void passwordDotsAreTheFontsBullet_data();
    void passwordDotsAreTheFontsBullet();
};

void PressableControlsTest::focusRingOnlyForKeyboardFocus_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<MakeControl>("make");

    const MakeControl filled = [] {
        auto *button = new FilledButton;
        button->setLabel(QStringLiteral("Sign In"));
        return button;
    };
    const MakeControl text = [] {
        auto *button = new LinkButton(nullptr, LinkButton::Look::text);
        button->setLabel(QStringLiteral("Forgot Password"));
        return button;
    };
    const MakeControl tab = [] {
        auto *entry = new NavigationEntry(IconName::ServerOutline, IconName::Server);
        entry->setText(QStringLiteral("Servers"));
        return entry;
    };
    for (const bool dark : {true, false}) {
        const char *theme = dark ? "dark" : "light";
        QTest::addRow("filled button, %s", theme) << dark << filled;
        QTest::addRow("text button, %s", theme) << dark << text;
        QTest::addRow("navigation entry, %s", theme) << dark << tab;
    }
}

void PressableControlsTest::focusRingOnlyForKeyboardFocus()
{
    QFETCH(bool, dark);
    QFETCH(MakeControl, make);
    Row row(dark, make);
    QVERIFY(row.ready());

    // A click focuses the control without a ring.
    QTest::mouseClick(row.control, Qt::LeftButton);
    QVERIFY(row.control->hasFocus());
    QVERIFY(!row.control->showsKeyboardFocus());
    QVERIFY(!row.ringShows());

    // Tab from the control before it: the ring.
    row.before->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(row.before, Qt::Key_Tab);
    QVERIFY(row.control->hasFocus());
    QVERIFY(row.ringShows());

    // A click elsewhere ends the keyboard's turn; when the focused control
    // then disappears, the toolkit hands focus on as if by Tab, and the next
    // control takes it without a ring (the stray ring on a tab after a pick).
    QTest::mouseClick(row.after, Qt::LeftButton);
    row.control->setFocus(Qt::MouseFocusReason);
    row.before->hide();
    row.control->hide();
    QVERIFY(row.after->hasFocus());
    QVERIFY(!row.after->showsKeyboardFocus());
    row.control->show();
    row.before->show();
    QTest::keyClick(row.after, Qt::Key_Backtab);
    QVERIFY(row.control->hasFocus());
    QVERIFY(row.ringShows());
}

void PressableControlsTest::focusRingStandsOutOnTheMainButton_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << true;
    QTest::newRow("light") << false;
}

void PressableControlsTest::focusRingStandsOutOnTheMainButton()
{
    QFETCH(bool, dark);
    Row row(dark, [] {
        auto *button = new FilledButton;
        button->setLabel(QStringLiteral("Sign In"));
        return button;
    });
    QVERIFY(row.ready());
    const QColor fill = AppTheme::dark().components().filledButton.background;
    const QImage unfocused = snapshot(*row.control);

    row.before->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(row.before, Qt::Key_Tab);
    QVERIFY(row.control->showsKeyboardFocus());
    const QImage focused = snapshot(*row.control);

    // On every side, within the ring's three pixels, a line that a person
    // can tell from the violet (3:1, the contrast asked of focus indicators).
    const int w = focused.width();
    const int h = focused.height();
    const QRect sides[] = {QRect(w / 2 - 4, 0, 8, 3), QRect(w / 2 - 4, h - 3, 8, 3), QRect(0, h / 2 - 4, 3, 8),
                           QRect(w - 3, h / 2 - 4, 3, 8)};
    for (const QRect &side : sides) {
        QVERIFY2(strongestContrast(focused, side, fill) >= 3.0,
                 qPrintable(QStringLiteral("%1,%2").arg(side.x()).arg(side.y())));
        QCOMPARE(strongestContrast(unfocused, side, fill), 1.0);
    }
}

void PressableControlsTest::busySpinnerHoldsStillWithReducedMotion()
{
    ManualMotion motion(true);
    QWidget window;
    makePage(window, true);
    motion.over(&window);
    auto *layout = new QVBoxLayout(&window);
    auto *button = new FilledButton;
    button->setLabel(QStringLiteral("Sign In"));
    layout->addWidget(button);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    button->setBusy(true);
    const QImage still = snapshot(*button);
    QVERIFY(!motion.ticker.isTicking());
    motion.advance(400);
    QCOMPARE(snapshot(*button), still);

    // In full motion the arc turns.
    motion.setReduced(false);
    QVERIFY(motion.ticker.isTicking());
    motion.advance(400);
    QVERIFY(snapshot(*button) != still);
}

void PressableControlsTest::screenReadersHearRoleAndName()
{
    QWidget window;
    makePage(window, true);
    auto *layout = new QVBoxLayout(&window);
    auto *filled = new FilledButton;
    filled->setLabel(QStringLiteral("Sign In"));
    filled->setBusy(true);
    auto *link = new LinkButton;
    link->setLabel(QStringLiteral("Create Account"));
    auto *entry = new NavigationEntry(IconName::ServerOutline, IconName::Server);
    entry->setText(QStringLiteral("Servers"));
    layout->addWidget(filled);
    layout->addWidget(link);
    layout->addWidget(entry);

    const auto node = [](QWidget *widget) { return QAccessible::queryAccessibleInterface(widget); };
    QCOMPARE(node(filled)->role(), QAccessible::Button);
    // Busy, the button still says what it does.
    QCOMPARE(node(filled)->text(QAccessible::Name), QStringLiteral("Sign In"));
    QCOMPARE(node(link)->role(), QAccessible::Button);
    QCOMPARE(node(link)->text(QAccessible::Name), QStringLiteral("Create Account"));
    QCOMPARE(node(entry)->role(), QAccessible::PageTab);
    QCOMPARE(node(entry)->text(QAccessible::Name), QStringLiteral("Servers"));
    QVERIFY(node(entry)->state().checkable);

    // Its one action presses it.
    QSignalSpy clicked(link, &QAbstractButton::clicked);
    node(link)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicked.count(), 1);
}

void PressableControlsTest::passwordDotsAreTheFontsBullet_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << true;
    QTest::newRow("light") << false;
}

void PressableControlsTest::passwordDotsAreTheFontsBullet()
{
    QFETCH(bool, dark);
    QApplication::setStyle(new ThemeStyle);
    QWidget window;
    makePage(window, dark);
    auto *layout = new QVBoxLayout(&window);
    auto *field = new FormTextField(IconName::LockOutline, FormTextField::Kind::password);
    layout->addWidget(field);
    window.resize(360, 120);
    QLineEdit *input = field->input();
    input->setFont(AppTheme::dark().font(TextRole::BodyLarge));
    input->setText(QStringLiteral("secret"));

    QCOMPARE(input->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, input), 0x2022);
    QVERIFY(QFontMetrics(input->font()).inFont(QChar(0x2022)));

    // The dots' ink, where the field with the password differs from the
    // empty field: as tall as a bullet of the 16-px text (about a third of
    // its height), not the 12-px discs of a fallback glyph.
    const QImage dots = snapshot(*input);
    input->clear();
    const QImage empty = snapshot(*input);
    const int box = controlMetrics().formTextField.iconBox;
    int top = dots.height();
    int bottom = -1;
    for (int y = 0; y < dots.height(); ++y) {
        for (int x = box; x < dots.width() - box; ++x) {
            if (distance(dots.pixelColor(x, y), empty.pixelColor(x, y)) > 60) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    QVERIFY2(bottom >= top, "no dots drawn");
    const int inkHeight = bottom - top + 1;
    QVERIFY2(inkHeight >= 3 && inkHeight <= 8, qPrintable(QString::number(inkHeight)));
}

} // namespace morva

QTEST_MAIN(morva::PressableControlsTest)
#include "tst_pressable_controls.moc"
