/*
 * Checks how animations turn elapsed time into a value from 0 to 1, and when the ticker behind
 * them may sleep. Time comes from a ManualMotion and moves only by advance(), so values can be
 * compared exactly. An animation is either given its Motion and no owner, and then runs from
 * start() on, or given an owner widget, and then finds the Motion through the owner's ancestors
 * and advances only while the owner can be seen. Where a clock is used it is declared before the
 * animations, which refer to it and must be gone first.
 */
#include "manual_motion.h"
#include "splash_test_support.h"

#include "ui/animation/animation.h"
#include "ui/animation/animation_ticker.h"
#include "ui/animation/interval.h"
#include "ui/animation/motion.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <memory>

using namespace morva;
using namespace std::chrono_literals;

class AnimationTest : public QObject {
    Q_OBJECT

private slots:
    void intervalThroughCurve_data();
    void intervalThroughCurve();
    void onceRunsToOneThenTickerStops();
    void repeatingWrapsAround();
    void tickerStopsWhenNothingRuns();
    void steppedValueWakesTheTickerOnlyWhenDue();
    void pausesWhileItCannotBeSeen_data();
    void pausesWhileItCannotBeSeen();
    void neverShownOwnerNeverTicks();
    void reducedMotionIsDecidedByTheAnimation();
    void aColourFadeRunsUnderReducedMotion();
    void ownerFindsTheMotionOfItsRoot();
};

// A value is first placed within begin and end, cut off at both sides, and then put through the
// curve. For "fade inside", (0.5 − 0.18) / 0.62 = 0.516, which ease-out lifts to 0.701792.
void AnimationTest::intervalThroughCurve_data()
{
    QTest::addColumn<QString>("curve");
    QTest::addColumn<double>("begin");
    QTest::addColumn<double>("end");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");

    // Expected values solve the cubic Bézier for x independently (bisection).
    QTest::newRow("ease-out 0.1") << "easeOut" << 0.0 << 1.0 << 0.1 << 0.160572;
    QTest::newRow("ease-out 0.5") << "easeOut" << 0.0 << 1.0 << 0.5 << 0.684643;
    QTest::newRow("ease-out 0.9") << "easeOut" << 0.0 << 1.0 << 0.9 << 0.982973;
    // Where the CSS-style ease-out cubic and Qt's OutCubic part ways.
    QTest::newRow("ease-out cubic 0.25") << "easeOutCubic" << 0.0 << 1.0 << 0.25 << 0.600300;
    QTest::newRow("ease-out cubic 0.75") << "easeOutCubic" << 0.0 << 1.0 << 0.75 << 0.976024;
    // The splash screen's fade (0.18 to 0.8) and scale (0.18 to 1.0) intervals.
    QTest::newRow("fade before begin") << "easeOut" << 0.18 << 0.8 << 0.1 << 0.0;
    QTest::newRow("fade at begin") << "easeOut" << 0.18 << 0.8 << 0.18 << 0.0;
    QTest::newRow("fade inside") << "easeOut" << 0.18 << 0.8 << 0.5 << 0.701792;
    QTest::newRow("fade at end") << "easeOut" << 0.18 << 0.8 << 0.8 << 1.0;
    QTest::newRow("fade after end") << "easeOut" << 0.18 << 0.8 << 0.9 << 1.0;
    // The expected figure is worked back from a scale that grows from 0.82 to 1.0: (0.890309 −
    // 0.82) / 0.18 = 0.3906.
    QTest::newRow("scale inside") << "easeOutCubic" << 0.18 << 1.0 << 0.3 << (0.890309 - 0.82) / 0.18;
    QTest::newRow("scale near end") << "easeOutCubic" << 0.18 << 1.0 << 0.8 << (0.995915 - 0.82) / 0.18;
}

void AnimationTest::intervalThroughCurve()
{
    QFETCH(QString, curve);
    QFETCH(double, begin);
    QFETCH(double, end);
    QFETCH(double, value);
    QFETCH(double, expected);

    const Interval interval(begin, end, curve == "easeOut" ? curves::easeOut() : curves::easeOutCubic());
    const double mapped = interval.map(value);
    // QCOMPARE on doubles would be too strict here, since the table is rounded to six decimals and
    // a Bézier curve is solved numerically.
    QVERIFY2(qAbs(mapped - expected) < 1e-3,
             qPrintable(QStringLiteral("got %1, expected %2").arg(mapped).arg(expected)));
}

void AnimationTest::onceRunsToOneThenTickerStops()
{
    testing::ManualMotion clock;
    // Without an owner there is nothing that could be hidden, so the animation advances as soon as
    // it is started.
    Animation animation(1300ms, Animation::Repeat::Once, clock.motion, nullptr);
    QSignalSpy finished(&animation, &Animation::finished);

    animation.start();
    QVERIFY(clock.ticker.isTicking());
    clock.advance(650);
    QCOMPARE(animation.value(), 0.5);
    // At 1299 of 1300 ms the end is not reached, and nothing may be reported yet.
    clock.advance(649);
    QVERIFY(animation.value() < 1.0);
    QCOMPARE(finished.count(), 0);

    // Overshoots to 1799 ms: the value is cut off at 1 and the end is reported just once.
    clock.advance(500);
    QCOMPARE(animation.value(), 1.0);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!animation.isRunning());
    QVERIFY(!clock.ticker.isTicking());
    QCOMPARE(clock.ticker.runningCount(), 0);

    // Another start runs it again from 0.
    animation.start();
    // Holds before any tick, so start() itself resets the value left at 1.
    QCOMPARE(animation.value(), 0.0);
    QVERIFY(clock.ticker.isTicking());
}

void AnimationTest::repeatingWrapsAround()
{
    testing::ManualMotion clock;
    Animation animation(1200ms, Animation::Repeat::Forever, clock.motion, nullptr);
    QSignalSpy changed(&animation, &Animation::valueChanged);
    animation.start();

    clock.advance(300);
    QCOMPARE(animation.value(), 0.25);
    // Now at 6300 ms, five whole turns and 300 ms, hence the same 0.25 as before.
    clock.advance(1200 * 5);
    QCOMPARE(animation.value(), 0.25);
    // No change, no signal: listeners repaint only when the value moved.
    QCOMPARE(changed.count(), 1);
    // Reaches 7200 ms, exactly six turns. A repeating animation shows 0 there and not 1, because
    // the end of one turn is the start of the next.
    clock.advance(900);
    QCOMPARE(animation.value(), 0.0);
    QVERIFY(animation.isRunning());
    QVERIFY(clock.ticker.isTicking());
}

void AnimationTest::steppedValueWakesTheTickerOnlyWhenDue()
{
    testing::ManualMotion clock;
    Animation stepped(1000ms, Animation::Repeat::Forever, clock.motion, nullptr);
    stepped.setSteps(3);
    stepped.start();
    // Steps begin at 0, 333.3 and 666.7 ms: the first whole milliseconds in them.
    QCOMPARE(clock.ticker.plannedWaitMs(), 334);

    // Waking early changes nothing: the value stays on its step and the wait shrinks to 334 − 100
    // = 234.
    clock.advance(100);
    QCOMPARE(stepped.value(), 0.0);
    QCOMPARE(clock.ticker.plannedWaitMs(), 234);
    // At 334 ms the second step has begun. The third starts at 666.7, so at 667, which is 333 ms
    // away.
    clock.advance(234);
    QCOMPARE(stepped.value(), 1.0 / 3);
    QCOMPARE(clock.ticker.plannedWaitMs(), 333);
    clock.advance(333);
    QCOMPARE(stepped.value(), 2.0 / 3);
    // The last step of a turn gives way to the next turn's first.
    clock.advance(clock.ticker.plannedWaitMs());
    QCOMPARE(clock.now, 1000);
    QCOMPARE(stepped.value(), 0.0);

    // A smooth animation beside it sets the pace: a frame at a time.
    Animation smooth(200ms, Animation::Repeat::Once, clock.motion, nullptr);
    smooth.start();
    // The shortest wait among the running animations decides.
    QCOMPARE(clock.ticker.plannedWaitMs(), AnimationTicker::kFrameIntervalMs);
    clock.advance(200);
    QVERIFY(!smooth.isRunning());
    // At 1200 ms only the stepped animation is left. Its next step begins at 1333.3, so at 1334,
    // which is 134 ms away.
    QCOMPARE(clock.ticker.plannedWaitMs(), 134);

    // A stepped animation that runs once still ends at exactly 1.
    Animation once(1000ms, Animation::Repeat::Once, clock.motion, nullptr);
    QSignalSpy finished(&once, &Animation::finished);
    once.setSteps(4);
    once.start();
    clock.advance(999);
    // Four steps give 0, 0.25, 0.5 and 0.75. The value 1 is not one of them and comes only from
    // reaching the end.
    QCOMPARE(once.value(), 0.75);
    clock.advance(1);
    QCOMPARE(once.value(), 1.0);
    QCOMPARE(finished.count(), 1);
}

void AnimationTest::tickerStopsWhenNothingRuns()
{
    testing::ManualMotion clock;
    // Held by pointer so that it can be destroyed while it is still running.
    auto first = std::make_unique<Animation>(1000ms, Animation::Repeat::Forever, clock.motion, nullptr);
    Animation second(1000ms, Animation::Repeat::Forever, clock.motion, nullptr);
    QVERIFY(!clock.ticker.isTicking());

    first->start();
    second.start();
    QCOMPARE(clock.ticker.runningCount(), 2);

    // Stopping one animation must not put the ticker to sleep under the other.
    second.stop();
    QVERIFY(clock.ticker.isTicking());
    clock.advance(250);
    QCOMPARE(second.value(), 0.0);
    QCOMPARE(first->value(), 0.25);

    // Destruction takes a running animation off the ticker; otherwise the advance below would
    // reach a deleted object.
    first.reset();
    QCOMPARE(clock.ticker.runningCount(), 0);
    QVERIFY(!clock.ticker.isTicking());
    clock.advance(250);
    QVERIFY(!clock.ticker.isTicking());
}

// The ways to put the owner out of sight. The test's second switch undoes each one by its
// counterpart.
enum class Concealment { HideWindow, MinimiseWindow, HideOwner };

void AnimationTest::pausesWhileItCannotBeSeen_data()
{
    QTest::addColumn<Concealment>("concealment");
    QTest::newRow("window hidden") << Concealment::HideWindow;
    QTest::newRow("window minimised") << Concealment::MinimiseWindow;
    QTest::newRow("owner hidden") << Concealment::HideOwner;
}

void AnimationTest::pausesWhileItCannotBeSeen()
{
    QFETCH(Concealment, concealment);

    testing::ManualMotion clock;
    QWidget window;
    // Gives the window the manual Motion, where the owner's animation will find it.
    clock.over(&window);
    window.resize(200, 200);
    auto *owner = new QWidget(&window);
    owner->resize(50, 50);
    auto *animation = new Animation(1200ms, Animation::Repeat::Forever, owner);
    animation->start();
    // Started, but the window has not been shown yet, so no time passes.
    QVERIFY(!clock.ticker.isTicking());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window's exposure arrives through the event loop, so this may take a moment; concealment
    // below is checked at once.
    QTRY_VERIFY(animation->isAdvancing());
    QVERIFY(clock.ticker.isTicking());
    clock.advance(300);
    QCOMPARE(animation->value(), 0.25);

    switch (concealment) {
    case Concealment::HideWindow:
        window.hide();
        break;
    case Concealment::MinimiseWindow:
        window.setWindowState(Qt::WindowMinimized);
        break;
    case Concealment::HideOwner:
        owner->hide();
        break;
    }
    QVERIFY(!animation->isAdvancing());
    // isRunning() means started and not ended; isAdvancing() means that time counts as well.
    // Concealment ends only the second.
    QVERIFY(animation->isRunning());
    QVERIFY(!clock.ticker.isTicking());
    // If this time counted, 5300 ms would be four turns and 500 ms, and the value would be about
    // 0.417.
    clock.advance(5000);
    QCOMPARE(animation->value(), 0.25);

    switch (concealment) {
    case Concealment::HideWindow:
        window.show();
        break;
    case Concealment::MinimiseWindow:
        window.setWindowState(Qt::WindowNoState);
        break;
    case Concealment::HideOwner:
        owner->show();
        break;
    }
    QTRY_VERIFY(animation->isAdvancing());
    QVERIFY(clock.ticker.isTicking());
    // The time spent out of sight does not count.
    clock.advance(300);
    QCOMPARE(animation->value(), 0.5);
}

void AnimationTest::neverShownOwnerNeverTicks()
{
    testing::ManualMotion clock;
    QWidget owner;
    clock.over(&owner);
    Animation animation(1000ms, Animation::Repeat::Once, &owner);
    animation.start();
    QVERIFY(animation.isRunning());
    QVERIFY(!animation.isAdvancing());
    QVERIFY(!clock.ticker.isTicking());
    // Twice the duration passes, and still the animation neither moves nor ends.
    clock.advance(2000);
    QCOMPARE(animation.value(), 0.0);
}

void AnimationTest::reducedMotionIsDecidedByTheAnimation()
{
    testing::ManualMotion clock;
    clock.setReduced(true);

    // Run once: the end at once, reported like any other end.
    Animation once(1000ms, Animation::Repeat::Once, clock.motion, nullptr);
    // The spy has to exist before start(), because under reduced motion the end is reported during
    // that call.
    QSignalSpy finished(&once, &Animation::finished);
    once.start();
    QCOMPARE(once.value(), 1.0);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!once.isRunning());

    // Repeating: held still at 0 while started, and the ticker sleeps.
    Animation turn(1000ms, Animation::Repeat::Forever, clock.motion, nullptr);
    turn.start();
    QVERIFY(turn.isRunning());
    QVERIFY(turn.isStill());
    QVERIFY(!clock.ticker.isTicking());
    clock.advance(250);
    QCOMPARE(turn.value(), 0.0);

    // The setting switched off: it moves on from there; on again: still at 0.
    clock.setReduced(false);
    QVERIFY(!turn.isStill());
    QVERIFY(clock.ticker.isTicking());
    // The 250 ms spent standing still are not made up for, so this step leads to 0.25 and not to
    // 0.5.
    clock.advance(250);
    QCOMPARE(turn.value(), 0.25);
    QSignalSpy changed(&turn, &Animation::valueChanged);
    clock.setReduced(true);
    QCOMPARE(turn.value(), 0.0);
    QCOMPARE(changed.count(), 1);
    QVERIFY(!clock.ticker.isTicking());

    // Switched on half way through a run-once animation: it ends there and then.
    clock.setReduced(false);
    once.start();
    clock.advance(500);
    QCOMPARE(once.value(), 0.5);
    clock.setReduced(true);
    QCOMPARE(once.value(), 1.0);
    // The second end, after the one reported at the first start.
    QCOMPARE(finished.count(), 2);
}

void AnimationTest::aColourFadeRunsUnderReducedMotion()
{
    testing::ManualMotion clock;
    clock.setReduced(true);
    Animation fade(200ms, Animation::Repeat::Once, clock.motion, nullptr);
    // Set before start(), which would otherwise jump straight to 1 as in the test above.
    fade.setRunsUnderReducedMotion(true);
    fade.start();
    QCOMPARE(fade.value(), 0.0);
    clock.advance(100);
    QCOMPARE(fade.value(), 0.5);
}

void AnimationTest::ownerFindsTheMotionOfItsRoot()
{
    testing::ManualMotion first;
    testing::ManualMotion second;

    QWidget root;
    first.over(&root);
    root.resize(200, 200);
    auto *owner = new QWidget(&root);
    QCOMPARE(&motion(owner), &first.motion);
    auto *animation = new Animation(1000ms, Animation::Repeat::Forever, owner);
    animation->start();
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    QTRY_VERIFY(first.ticker.isTicking());
    first.advance(250);
    QCOMPARE(animation->value(), 0.25);

    // Moved under another root, it follows that root's ticker from where it was.
    QWidget other;
    second.over(&other);
    other.resize(200, 200);
    owner->setParent(&other);
    // setParent() hides a widget, so it has to be shown again before its animation can advance.
    owner->show();
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QTRY_VERIFY(second.ticker.isTicking());
    // The first ticker must have let go of the animation, or both clocks would drive it.
    QVERIFY(!first.ticker.isTicking());
    second.advance(250);
    QCOMPARE(animation->value(), 0.5);

    // Below no root with a Motion, the application's.
    QWidget lone;
    QCOMPARE(&motion(&lone), &Motion::application());
}

QTEST_MAIN(AnimationTest)
#include "tst_animation.moc"
