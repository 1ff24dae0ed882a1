// The modal error alert: its card, its colours in both themes, the transition,
// every way of closing it and what a screen reader finds in it.

#include "pixel_probe.h"
#include "ui/controls/alert_card.h"
#include "ui/controls/app_alert.h"
#include "ui/controls/diamond_icon.h"
#include "ui/controls/dismiss_area.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace morva {

using namespace morva::testing;

namespace {

const QString kTitle = QStringLiteral("Sign-in failed");
// Long enough that its rectangle is more than 20 high, which coloursInBothThemes checks.
const QString kMessage = QStringLiteral("The e-mail address or the password is wrong. Check them and try again.");

// y of the ease-out cubic curve at time x, solved from its control points
// without the toolkit's easing code.
double easeOutCubic(double x)
{
    // One coordinate of a cubic Bézier curve running from 0 to 1, with a and b as the inner
    // control points. The term of the starting point is zero and is therefore absent.
    const auto bezier = [](double a, double b, double t) {
        const double u = 1 - t;
        return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
    };
    double low = 0;
    double high = 1;
    // x grows steadily with t, so halving the interval finds the t that belongs to the given x; 60
    // halvings go beyond what a double can tell apart.
    for (int i = 0; i < 60; ++i) {
        const double t = (low + high) / 2;
        (bezier(0.215, 0.355, t) < x ? low : high) = t;
    }
    // The same t put into the y coordinates gives the eased value: about 0.60 for x = 0.25 and
    // about 0.875 for x = 0.5.
    return bezier(0.61, 1.0, (low + high) / 2);
}

// A shown top-level page for the alert to open over. It holds the widget by pointer so that a test
// can destroy the window early while the alert is still open.
struct Window {
    std::unique_ptr<QWidget> widget = std::make_unique<QWidget>();
    // With `motion`, the transitions run on it.
    explicit Window(bool dark, QSize size = {460, 860}, ManualMotion *motion = nullptr)
    {
        // Comes before the manual clock is attached, because makePage sets the motion that ends at
        // once and would replace that clock.
        makePage(*widget, dark);
        if (motion != nullptr)
            motion->over(widget.get());
        widget->resize(size);
        widget->show();
    }
    // For tests that open the alert with showAppAlert, which hands back a task and not the
    // overlay. Null when the window has no overlay.
    ModalOverlay *overlay() const { return widget->findChild<ModalOverlay *>(); }
};

// Gives null if the overlay holds something other than an AlertCard. The tests use the result
// unchecked, so call it only on an overlay made by openAppAlert or showAppAlert.
AlertCard *cardOf(const ModalOverlay *overlay)
{
    return qobject_cast<AlertCard *>(overlay->content());
}

// Clicks the window at `point` as a person would: on whatever is shown there.
void clickWindowAt(QWidget &window, QPoint point)
{
    // childAt finds the deepest visible child at the point, so an overlay lying over the page gets
    // the click as it would from a real mouse. A failing QVERIFY here leaves only this helper, and
    // the calling test continues.
    QWidget *target = window.childAt(point);
    QVERIFY(target != nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, point));
}

} // namespace

class AppAlertTest : public QObject {
    Q_OBJECT

private slots:
    void cardIsCentredAndAtMost400Wide_data();
    void cardIsCentredAndAtMost400Wide();
    void coloursInBothThemes_data();
    void coloursInBothThemes();
    void openingFadesAndGrowsOnTheEaseOutCurve();
    void closes_data();
    void closes();
    void clickOnTheCardKeepsItOpen();
    void closingRunsTheTransitionBack_data();
    void closingRunsTheTransitionBack();
    void completesWhenTheWindowGoesFirst();
    void completesAtOnceWithoutAParent();
    void keyboardStaysOnTheButtonAndFocusReturns();
    void accessibleTree();
    void opensOverTheInterfaceRootInsideAHostWindow();
};

// The program's window holds the interface root, which carries the theme and
// the language; an alert opened from a screen must take both from that root.
void AppAlertTest::opensOverTheInterfaceRootInsideAHostWindow()
{
    QWidget window;
    auto *root = new QWidget(&window);
    // Only the root gets the light theme; the window around it has none and the screen inside it
    // sets none, so a light card can have taken its colours from the root alone.
    makePage(*root, false);
    auto *screen = new QWidget(root);
    root->setGeometry(0, 0, 460, 860);
    window.resize(460, 860);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    ModalOverlay *overlay = openAppAlert(screen, kTitle, kMessage, QStringLiteral("OK"));
    // The overlay must attach to the root and not to the screen it was opened from, nor to the
    // outer window.
    QCOMPARE(overlay->parentWidget(), root);
    const QImage image = snapshot(*root);
    const QRect card = cardOf(overlay)->geometry();
    QCOMPARE(image.pixelColor(card.left() + 4, card.top() + 20), AppColors::light().surface);
}

// The width is 400 or the window less 28 on each side, whichever is smaller: 460 - 56 = 404 still
// gives 400, while 300 - 56 gives 244.
void AppAlertTest::cardIsCentredAndAtMost400Wide_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("cardWidth");
    QTest::newRow("wide window") << QSize(1400, 900) << 400;
    QTest::newRow("the app's window") << QSize(460, 860) << 400;
    QTest::newRow("narrow window keeps 28 each side") << QSize(300, 700) << 244;
}

void AppAlertTest::cardIsCentredAndAtMost400Wide()
{
    QFETCH(QSize, window);
    QFETCH(int, cardWidth);
    Window host(true, window);
    ModalOverlay *overlay = openAppAlert(host.widget.get(), kTitle, kMessage, QStringLiteral("OK"));
    QVERIFY(overlay != nullptr);
    QCOMPARE(overlay->geometry(), QRect(QPoint(0, 0), window));

    const QRect card = cardOf(overlay)->geometry();
    QCOMPARE(card.width(), cardWidth);
    // One pixel of tolerance, as the centre of a QRect is rounded to whole pixels.
    QVERIFY(std::abs(card.center().x() - window.width() / 2) <= 1);
    QVERIFY(std::abs(card.center().y() - window.height() / 2) <= 1);
    QCOMPARE(card.height(), cardOf(overlay)->heightForWidth(cardWidth));

    // Top to bottom: border, strip, 28, diamond 60, 20, title, 8, message, 26, button 50, 24, border.
    AlertCard *alert = cardOf(overlay);
    // In a card 400 wide the icon starts at x = (400 - 60) / 2 = 170 and y = 1 + 3 + 28 = 32.
    QCOMPARE(alert->icon()->geometry(), QRect((cardWidth - 60) / 2, 1 + 3 + 28, 60, 60));
    QCOMPARE(alert->titleRect().top(), 1 + 3 + 28 + 60 + 20);
    // QRect::bottom() is the last row inside the rectangle, so the + 1 moves to the first row
    // below it before the gap is added. The button's position uses the same step.
    QCOMPARE(alert->messageRect().top(), alert->titleRect().bottom() + 1 + 8);
    QCOMPARE(alert->button()->geometry(),
             QRect(1 + 26, alert->messageRect().bottom() + 1 + 26, cardWidth - 2 - 52, 50));
    // Takes the bottom border off the height, then the rows down to the end of the button; what is
    // left is the gap under the button.
    QCOMPARE(alert->height() - 1 - alert->button()->geometry().bottom() - 1, 24);

    // The card follows the window.
    host.widget->resize(1000, 800);
    QCOMPARE(overlay->geometry(), QRect(0, 0, 1000, 800));
    QCOMPARE(cardOf(overlay)->width(), 400);
}

void AppAlertTest::coloursInBothThemes_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << true;
    QTest::newRow("light") << false;
}

void AppAlertTest::coloursInBothThemes()
{
    QFETCH(bool, dark);
    const AppColors palette = dark ? AppColors::dark() : AppColors::light();
    const QColor page = dark ? kDarkPage : kLightPage;
    Window host(dark);
    ModalOverlay *overlay = openAppAlert(host.widget.get(), kTitle, kMessage, QStringLiteral("OK"));
    const QImage image = snapshot(*host.widget);
    AlertCard *alert = cardOf(overlay);
    const QRect card = alert->geometry();

    // The corner lies outside the card and shows only the dimmed page. On the light page a red of
    // 246 becomes 246 * 0.38 = 93; the tolerance of 1 allows for rounding in the painting.
    QVERIFY2(distance(image.pixelColor(4, 4), blend(Qt::black, 0.62, page)) <= 1,
             qPrintable(describe(image.pixelColor(4, 4))));
    QCOMPARE(image.pixelColor(card.left(), card.center().y()), palette.border);
    QCOMPARE(image.pixelColor(card.right(), card.center().y()), palette.border);
    QCOMPARE(image.pixelColor(card.center().x(), card.bottom()), palette.border);
    // Row 0 is the border, so the strip fills rows 1 to 3, and the surface sampled at row 4 proves
    // that it ends there.
    for (int row = 1; row <= 3; ++row)
        QCOMPARE(image.pixelColor(card.center().x(), card.top() + row), accent::red);
    QCOMPARE(image.pixelColor(card.left() + 4, card.top() + 4), palette.surface);
    QCOMPARE(image.pixelColor(card.left() + 4, card.top() + 20), palette.surface);

    const QRect icon = alert->icon()->geometry().translated(card.topLeft());
    // Smoothed edges need not hold the exact colour, so the closest pixel in the area is judged.
    // The second check makes sure that the icon's frame is red and that no violet is left in it.
    QVERIFY(nearest(image, icon, accent::red) <= 8);
    QVERIFY(nearest(image, icon, accent::violet) > 60);

    const QRect title = alert->titleRect().translated(card.topLeft());
    QVERIFY(nearest(image, title, palette.textPrimary) <= 8);
    const QRect message = alert->messageRect().translated(card.topLeft());
    QVERIFY(message.height() > 20);
    QVERIFY(nearest(image, message, palette.textSecondary) <= 12);
    // The limit above alone could be met by text in a similar shade; this one requires that no
    // pixel comes near the title's colour.
    QVERIFY2(nearest(image, message, palette.textPrimary) > 30, "the message is drawn in the title's colour");

    const QRect button = alert->button()->geometry().translated(card.topLeft());
    QCOMPARE(image.pixelColor(button.left() + 2, button.center().y()), accent::violet);
    QCOMPARE(image.pixelColor(button.right() - 2, button.top() + 2), accent::violet);
    QVERIFY(nearest(image, button, Qt::white) <= 8);
}

void AppAlertTest::openingFadesAndGrowsOnTheEaseOutCurve()
{
    const QColor page = kDarkPage;
    ManualMotion clock;
    Window host(true, {460, 860}, &clock);
    ModalOverlay *overlay = openAppAlert(host.widget.get(), kTitle, kMessage, QStringLiteral("OK"));
    const QRect card = cardOf(overlay)->geometry();
    // With the clock at 0 the alert is there but fully transparent, so the page shows through
    // where the card will be.
    QCOMPARE(snapshot(*host.widget).pixelColor(card.center()), page);

    const qint64 duration = kAlertLook.transition.count();
    QCOMPARE(duration, 220);
    for (const double time : {0.25, 0.5}) {
        // advance() takes a step and not a moment, so the time already passed is subtracted: 55 ms
        // from 0, then another 55 to reach 110.
        clock.advance(qint64(time * duration) - clock.now);
        const double eased = easeOutCubic(time);
        const QImage image = snapshot(*host.widget);

        const QColor dim = blend(Qt::black, 0.62 * eased, page);
        QVERIFY2(distance(image.pixelColor(4, 4), dim) <= 2, qPrintable(describe(image.pixelColor(4, 4))));

        // The red strip shows where the top of the scaled card is.
        const double scale = 0.92 + 0.08 * eased;
        const double centreY = card.top() + card.height() / 2.0;
        // Scaling keeps the centre in place and shortens the distance to it. A strip 150 above the
        // centre sits 150 * 0.032 = 4.8 lower at scale 0.968.
        const double expectedTop = centreY + scale * (card.top() + 1 - centreY);
        const QColor strip = blend(accent::red, eased, dim);
        int top = -1;
        // Searches downwards from just above the final position, because the smaller card starts
        // lower, and stops at the first row close to the expected red.
        for (int y = card.top() - 2; y < card.top() + 30 && top < 0; ++y) {
            if (distance(image.pixelColor(card.center().x(), y), strip) <= 24)
                top = y;
        }
        QVERIFY2(top >= 0, "no strip found");
        QVERIFY2(std::abs(top - expectedTop) <= 1.5,
                 qPrintable(QStringLiteral("strip top %1, expected %2").arg(top).arg(expectedTop)));
    }

    // Goes well past the end, from 110 to 330 ms, and the alert must simply stay fully open.
    clock.advance(duration);
    const QImage open = snapshot(*host.widget);
    QCOMPARE(open.pixelColor(card.center().x(), card.top() + 1), accent::red);
    QVERIFY(distance(open.pixelColor(4, 4), blend(Qt::black, 0.62, page)) <= 1);
}

void AppAlertTest::closes_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("its button") << QStringLiteral("button");
    QTest::newRow("a click beside the card") << QStringLiteral("outside");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("Enter presses the button") << QStringLiteral("enter");
    QTest::newRow("Return presses the button") << QStringLiteral("return");
}

void AppAlertTest::closes()
{
    QFETCH(QString, how);
    Window host(false);
    bool completed = false;
    // showAppAlert returns a task, and the callback runs when that task completes; this is how
    // calling code learns that the alert is over.
    QCoro::connect(showAppAlert(host.widget.get(), kTitle, kMessage, QStringLiteral("OK")), this,
                   [&completed] { completed = true; });
    // A QPointer turns null when the overlay is deleted, which lets the test wait for the deletion
    // itself.
    QPointer<ModalOverlay> overlay = host.overlay();
    QVERIFY(overlay);
    QList<ModalOverlay::Answer> answers;
    connect(overlay, &ModalOverlay::answered, this, [&answers](ModalOverlay::Answer answer) { answers.append(answer); });
    QAbstractButton *button = cardOf(overlay)->button();
    bool buttonPressed = false;
    connect(button, &QAbstractButton::clicked, this, [&buttonPressed] { buttonPressed = true; });

    // The keys go to the button, where the focus is while the alert is open, so Escape has to work
    // from there too without pressing it.
    if (how == QLatin1String("button"))
        clickWindowAt(*host.widget, button->mapTo(host.widget.get(), button->rect().center()));
    else if (how == QLatin1String("outside"))
        clickWindowAt(*host.widget, QPoint(10, 10));
    else if (how == QLatin1String("escape"))
        QTest::keyClick(button, Qt::Key_Escape);
    else if (how == QLatin1String("enter"))
        QTest::keyClick(button, Qt::Key_Enter);
    else
        QTest::keyClick(button, Qt::Key_Return);

    const bool byButton = how != QLatin1String("outside") && how != QLatin1String("escape");
    QCOMPARE(buttonPressed, byButton);
    QTRY_VERIFY(completed);
    QTRY_VERIFY(overlay.isNull());
    // Exactly one answer is expected: 0, the index of the button, or no value when the alert was
    // dismissed without it.
    QCOMPARE(answers, QList<ModalOverlay::Answer>{byButton ? ModalOverlay::Answer(0) : std::nullopt});
    // The corner has the plain page colour again, so the dimming has gone along with the overlay.
    QCOMPARE(snapshot(*host.widget).pixelColor(4, 4), kLightPage);
}

void AppAlertTest::clickOnTheCardKeepsItOpen()
{
    Window host(true);
    QPointer<ModalOverlay> overlay =
        openAppAlert(host.widget.get(), kTitle, kMessage, QStringLiteral("OK"));
    const QRect card = cardOf(overlay)->geometry();
    for (const QPoint point : {card.topLeft() + QPoint(2, 2), card.center(), cardOf(overlay)->titleRect().center() + card.topLeft()})
        clickWindowAt(*host.widget, point);
    // Gives a close that was merely queued the chance to show itself before the checks.
    QCoreApplication::processEvents();
    QVERIFY(overlay);
    QVERIFY(!overlay->isClosing());
}

void AppAlertTest::closingRunsTheTransitionBack_data()
{
    QTest::addColumn<qint64>("openFor");
    QTest::newRow("fully open") << qint64(220);
    QTest::newRow("closed while half open") << qint64(110);
}

void AppAlertTest::closingRunsTheTransitionBack()
{
    QFETCH(qint64, openFor);
    ManualMotion clock;
    Window host(true, {460, 860}, &clock);
    int closedCount = 0;
    QPointer<ModalOverlay> overlay = openAppAlert(host.widget.get(), kTitle, kMessage, QStringLiteral("OK"));
    // Every row expects an empty answer here, so this also fails if the later close(0) replaces
    // the first one.
    connect(overlay, &ModalOverlay::answered, this, [&closedCount](ModalOverlay::Answer answer) {
        QVERIFY(!answer.has_value());
        ++closedCount;
    });
    clock.advance(openFor);
    const double opened = double(openFor) / 220;
    // The position is plain time, not the eased value: 110 of 220 ms is 0.5.
    QCOMPARE(overlay->transitionPosition(), opened);

    overlay->close(std::nullopt);
    // A second call during closing must neither change the answer nor start the transition again.
    overlay->close(0);
    QVERIFY(overlay->isClosing());
    // Back at the same speed: half of the way it had come, in half of that time.
    clock.advance(openFor / 2);
    // For the row opened for 110 ms, 55 ms of closing leads from 0.5 to 0.25; for the fully open
    // row, 110 ms leads from 1 to 0.5.
    QCOMPARE(overlay->transitionPosition(), opened / 2);
    const QColor dim = blend(Qt::black, 0.62 * easeOutCubic(opened / 2), kDarkPage);
    QVERIFY(distance(snapshot(*host.widget).pixelColor(4, 4), dim) <= 2);
    // The answer is held back until the transition has run out, although close() was called long
    // before.
    QCOMPARE(closedCount, 0);
    QVERIFY(overlay->isVisible());

    clock.advance(openFor / 2);
    QCOMPARE(closedCount, 1);
    // The answer comes with the last step of the clock, but the deletion is left to the event loop
    // and needs waiting for. The count is then read again to show that deletion sends no second
    // answer.
    QTRY_VERIFY(overlay.isNull());
    QCOMPARE(closedCount, 1);
    QCOMPARE(snapshot(*host.widget).pixelColor(4, 4), kDarkPage);
}

void AppAlertTest::completesWhenTheWindowGoesFirst()
{
    Window host(true);
    bool completed = false;
    QCoro::connect(showAppAlert(host.widget.get(), kTitle, kMessage, QStringLiteral("OK")), this,
                   [&completed] { completed = true; });
    // Destroys the overlay as a child of the window, with no answer given. The task must still
    // complete, or whoever awaits it would wait forever.
    host.widget.reset();
    QTRY_VERIFY(completed);
}

void AppAlertTest::completesAtOnceWithoutAParent()
{
    bool completed = false;
    QCoro::connect(showAppAlert(nullptr, kTitle, kMessage, QStringLiteral("OK")), this,
                   [&completed] { completed = true; });
    // Checked without running the event loop: with no parent there is nothing to show, and the
    // task is already complete when the callback is connected.
    QVERIFY(completed);
    QCOMPARE(openAppAlert(nullptr, kTitle, kMessage, QStringLiteral("OK")), nullptr);
}

void AppAlertTest::keyboardStaysOnTheButtonAndFocusReturns()
{
    Window host(true);
    auto *field = new QLineEdit(host.widget.get());
    field->setGeometry(20, 20, 200, 30);
    field->show();
    host.widget->activateWindow();
    field->setFocus();
    // QApplication::focusWidget() reports a widget only once the window is active, so the field's
    // focus can't be checked before this.
    QVERIFY(QTest::qWaitForWindowActive(host.widget.get()));
    QCOMPARE(QApplication::focusWidget(), field);

    QPointer<ModalOverlay> overlay =
        openAppAlert(host.widget.get(), kTitle, kMessage, QStringLiteral("OK"));
    QAbstractButton *button = cardOf(overlay)->button();
    QCOMPARE(QApplication::focusWidget(), button);
    // Tab and Backtab would each lead to the line edit behind the alert if focus could leave it,
    // so both directions are tried.
    QTest::keyClick(button, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button);
    QTest::keyClick(button, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), button);

    QTest::keyClick(button, Qt::Key_Space);
    QTRY_VERIFY(overlay.isNull());
    // Focus must already be back on the field at the moment the overlay is gone, so there is no
    // waiting here.
    QCOMPARE(QApplication::focusWidget(), field);
}

void AppAlertTest::accessibleTree()
{
    Window host(true);
    ModalOverlay *overlay = openAppAlert(host.widget.get(), kTitle, kMessage, QStringLiteral("Tamam"));

    QAccessibleInterface *card = QAccessible::queryAccessibleInterface(cardOf(overlay));
    QCOMPARE(card->role(), QAccessible::AlertMessage);
    QCOMPARE(card->text(QAccessible::Name), kTitle);
    QCOMPARE(card->text(QAccessible::Description), kMessage);
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(cardOf(overlay)->button());
    QCOMPARE(button->role(), QAccessible::Button);
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Tamam"));
    QCOMPARE(QAccessible::queryAccessibleInterface(cardOf(overlay)->icon())->role(), QAccessible::Graphic);

    // The dimmed area is named with the toolkit's own word, in the toolkit's language.
    QAccessibleInterface *dismiss = QAccessible::queryAccessibleInterface(overlay->barrier());
    QCOMPARE(dismiss->role(), QAccessible::Button);
    QCOMPARE(dismiss->text(QAccessible::Name), QStringLiteral("Close"));
    QTranslator russian;
    // Without the translation file the rest of the test is skipped; the checks above it have
    // already run by then.
    if (!russian.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QSKIP("the toolkit's Russian translation is not installed");
    QCoreApplication::installTranslator(&russian);
    // The toolkit announces a new translator to widgets through events, so the name is polled;
    // removing the translator afterwards must bring the English word back.
    QTRY_COMPARE(dismiss->text(QAccessible::Name), QStringLiteral("Закрыть"));
    QCoreApplication::removeTranslator(&russian);
    QTRY_COMPARE(dismiss->text(QAccessible::Name), QStringLiteral("Close"));
}

} // namespace morva

QTEST_MAIN(morva::AppAlertTest)
#include "tst_app_alert.moc"
