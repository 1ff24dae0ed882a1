#include "splash_test_support.h"

#include "ui/animation/animation.h"
#include "ui/animation/animation_ticker.h"
#include "ui/animation/interval.h"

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
};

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
    QVERIFY2(qAbs(mapped - expected) < 1e-3,
             qPrintable(QStringLiteral("got %1, expected %2").arg(mapped).arg(expected)));
}

void AnimationTest::onceRunsToOneThenTickerStops()
{
    test::ManualClock clock;
    AnimationTicker ticker(clock.clock());
    Animation animation(1300ms, Animation::Repeat::Once, nullptr, &ticker);
    QSignalSpy finished(&animation, &Animation::finished);

    animation.start();
    QVERIFY(ticker.isTicking());
    clock.advance(ticker, 650);
    QCOMPARE(animation.value(), 0.5);
    clock.advance(ticker, 649);
    QVERIFY(animation.value() < 1.0);
    QCOMPARE(finished.count(), 0);

    clock.advance(ticker, 500);
    QCOMPARE(animation.value(), 1.0);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!animation.isRunning());
    QVERIFY(!ticker.isTicking());
    QCOMPARE(ticker.runningCount(), 0);

    // Another start runs it again from 0.
    animation.start();
    QCOMPARE(animation.value(), 0.0);
    QVERIFY(ticker.isTicking());
}

void AnimationTest::repeatingWrapsAround()
{
    test::ManualClock clock;
    AnimationTicker ticker(clock.clock());
    Animation animation(1200ms, Animation::Repeat::Forever, nullptr, &ticker);
    QSignalSpy changed(&animation, &Animation::valueChanged);
    animation.start();

    clock.advance(ticker, 300);
    QCOMPARE(animation.value(), 0.25);
    clock.advance(ticker, 1200 * 5);
    QCOMPARE(animation.value(), 0.25);
    // No change, no signal: listeners repaint only when the value moved.
    QCOMPARE(changed.count(), 1);
    clock.advance(ticker, 900);
    QCOMPARE(animation.value(), 0.0);
    QVERIFY(animation.isRunning());
    QVERIFY(ticker.isTicking());
}

void AnimationTest::steppedValueWakesTheTickerOnlyWhenDue()
{
    test::ManualClock clock;
    AnimationTicker ticker(clock.clock());
    Animation stepped(1000ms, Animation::Repeat::Forever, nullptr, &ticker);
    stepped.setSteps(3);
    stepped.start();
    // Steps begin at 0, 333.3 and 666.7 ms: the first whole milliseconds in them.
    QCOMPARE(ticker.plannedWaitMs(), 334);

    clock.advance(ticker, 100);
    QCOMPARE(stepped.value(), 0.0);
    QCOMPARE(ticker.plannedWaitMs(), 234);
    clock.advance(ticker, 234);
    QCOMPARE(stepped.value(), 1.0 / 3);
    QCOMPARE(ticker.plannedWaitMs(), 333);
    clock.advance(ticker, 333);
    QCOMPARE(stepped.value(), 2.0 / 3);
    // The last step of a turn gives way to the next turn's first.
    clock.advance(ticker, ticker.plannedWaitMs());
    QCOMPARE(clock.now, 1000);
    QCOMPARE(stepped.value(), 0.0);

    // A smooth animation beside it sets the pace: a frame at a time.
    Animation smooth(200ms, Animation::Repeat::Once, nullptr, &ticker);
    smooth.start();
    QCOMPARE(ticker.plannedWaitMs(), AnimationTicker::kFrameIntervalMs);
    clock.advance(ticker, 200);
    QVERIFY(!smooth.isRunning());
    QCOMPARE(ticker.plannedWaitMs(), 134);

    // A stepped animation that runs once still ends at exactly 1.
    Animation once(1000ms, Animation::Repeat::Once, nullptr, &ticker);
    QSignalSpy finished(&once, &Animation::finished);
    once.setSteps(4);
    once.start();
    clock.advance(ticker, 999);
    QCOMPARE(once.value(), 0.75);
    clock.advance(ticker, 1);
    QCOMPARE(once.value(), 1.0);
    QCOMPARE(finished.count(), 1);
}

void AnimationTest::tickerStopsWhenNothingRuns()
{
    test::ManualClock clock;
    AnimationTicker ticker(clock.clock());
    auto first = std::make_unique<Animation>(1000ms, Animation::Repeat::Forever, nullptr, &ticker);
    Animation second(1000ms, Animation::Repeat::Forever, nullptr, &ticker);
    QVERIFY(!ticker.isTicking());

    first->start();
    second.start();
    QCOMPARE(ticker.runningCount(), 2);

    second.stop();
    QVERIFY(ticker.isTicking());
    clock.advance(ticker, 250);
    QCOMPARE(second.value(), 0.0);
    QCOMPARE(first->value(), 0.25);

    first.reset();
    QCOMPARE(ticker.runningCount(), 0);
    QVERIFY(!ticker.isTicking());
    clock.advance(ticker, 250);
    QVERIFY(!ticker.isTicking());
}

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

    test::ManualClock clock;
    AnimationTicker ticker(clock.clock());
    QWidget window;
    window.resize(200, 200);
    auto *owner = new QWidget(&window);
    owner->resize(50, 50);
    auto *animation = new Animation(1200ms, Animation::Repeat::Forever, owner, &ticker);
    animation->start();
    QVERIFY(!ticker.isTicking());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(animation->isAdvancing());
    QVERIFY(ticker.isTicking());
    clock.advance(ticker, 300);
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
    QVERIFY(animation->isRunning());
    QVERIFY(!ticker.isTicking());
    clock.advance(ticker, 5000);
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
    QVERIFY(ticker.isTicking());
    // The time spent out of sight does not count.
    clock.advance(ticker, 300);
    QCOMPARE(animation->value(), 0.5);
}

void AnimationTest::neverShownOwnerNeverTicks()
{
    test::ManualClock clock;
    AnimationTicker ticker(clock.clock());
    QWidget owner;
    Animation animation(1000ms, Animation::Repeat::Once, &owner, &ticker);
    animation.start();
    QVERIFY(animation.isRunning());
    QVERIFY(!animation.isAdvancing());
    QVERIFY(!ticker.isTicking());
    clock.advance(ticker, 2000);
    QCOMPARE(animation.value(), 0.0);
}

QTEST_MAIN(AnimationTest)
#include "tst_animation.moc"
