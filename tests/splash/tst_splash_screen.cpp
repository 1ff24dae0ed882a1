/*
 * Drives the splash screen through its 1,300 ms entrance on a hand-moved clock, and checks both
 * the values it reports and the pixels it paints. Each test builds a fresh SplashFixture, waits in
 * show() until the ticker runs, and only then advances time, so a state belongs to a known elapsed
 * time and not to the speed of the machine. Expected numbers are worked out by hand, and rendered
 * frames are sampled at fixed points of the 460 × 860 window.
 */
#include "manual_motion.h"
#include "splash_test_support.h"

#include "ui/animation/animation_ticker.h"
#include "ui/animation/motion.h"
#include "ui/animation/fade_scale_effect.h"
#include "ui/controls/animated_brand_mark.h"
#include "ui/controls/brand_mark.h"
#include "ui/controls/launch_beams_painter.h"
#include "ui/controls/loading_dots.h"
#include "ui/controls/orbit_painter.h"
#include "ui/screens/splash_screen.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/theme_context.h"

#include <QTest>

#include <memory>

using namespace morva;

namespace {

// Literals, not values read from AppColors, so the pixel checks do not follow a change of palette
// by themselves.
const QColor kDarkPage{0x0A, 0x0D, 0x14};
const QColor kLightPage{0xF6, 0xF7, 0xFB};

// The splash screen filling a 460 × 860 window whose theme the test chooses.
struct SplashFixture {
    // Declared before the window so that it is destroyed after it: the window deletes its child
    // splash first, while the clock still exists.
    testing::ManualMotion clock;
    QWidget window;
    SplashScreen *splash = nullptr;

    explicit SplashFixture(bool dark = true, bool reducedMotion = false)
    {
        ThemeContext context;
        context.dark = dark;
        context.colors = dark ? AppColors::dark() : AppColors::light();
        // Theme, reduced motion and clock are set up before SplashScreen is constructed, so they
        // are already in place on its parent window at that moment.
        setThemeContext(&window, context);
        clock.setReduced(reducedMotion);
        clock.over(&window);
        window.resize(460, 860);
        splash = new SplashScreen(&window);
        splash->resize(window.size());
    }

    bool show()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        // Exposure alone is not enough: the ticker must be running before a test moves the clock.
        // A timeout returns false, and the callers' QVERIFY then ends the test before any time is
        // advanced.
        return QTest::qWaitFor([this] { return clock.ticker.isTicking(); });
    }

    void advance(qint64 ms) { clock.advance(ms); }
};

bool near(double a, double b, double tolerance = 1e-3)
{
    return qAbs(a - b) <= tolerance;
}

} // namespace

class SplashScreenTest : public QObject {
    Q_OBJECT

private slots:
    void entranceTimeline_data();
    void entranceTimeline();
    void layout();
    void pageBackgroundFollowsTheme_data();
    void pageBackgroundFollowsTheme();
    void reducedMotion();
    void reducedMotionSwitchedOnWhileShown();
};

void SplashScreenTest::entranceTimeline_data()
{
    QTest::addColumn<int>("elapsedMs");
    QTest::addColumn<double>("fade");
    QTest::addColumn<double>("scale");

    // fade: ease-out (0, 0, 0.58, 1) over 0.18–0.8 of 1,300 ms;
    // scale: 0.82 + 0.18 × ease-out cubic (0.215, 0.61, 0.355, 1) over 0.18–1.0.
    QTest::newRow("0 ms") << 0 << 0.0 << 0.82;
    QTest::newRow("234 ms, both begin") << 234 << 0.0 << 0.82;
    // 390 / 1300 = 0.3, so the fade is (0.3 - 0.18) / 0.62 = 0.194 of the way through its curve
    // and the scale (0.3 - 0.18) / 0.82 = 0.146. The curves lift these to about 0.299 and 0.391,
    // and 0.82 + 0.18 × 0.391 = 0.8903.
    QTest::newRow("390 ms") << 390 << 0.299165 << 0.890309;
    QTest::newRow("650 ms") << 650 << 0.701792 << 0.961430;
    QTest::newRow("1040 ms, fade done") << 1040 << 1.0 << 0.995915;
}

void SplashScreenTest::entranceTimeline()
{
    QFETCH(int, elapsedMs);
    QFETCH(double, fade);
    QFETCH(double, scale);

    SplashFixture f;
    QVERIFY(f.show());
    f.advance(elapsedMs);

    const double entrance = elapsedMs / 1300.0;
    QVERIFY(near(f.splash->entrance(), entrance, 1e-9));
    QVERIFY2(near(f.splash->fade(), fade), qPrintable(QString::number(f.splash->fade())));
    QVERIFY2(near(f.splash->scale(), scale), qPrintable(QString::number(f.splash->scale())));

    QVERIFY(f.splash->beams() != nullptr);
    QCOMPARE(f.splash->beams()->progress(), f.splash->entrance());
    QCOMPARE(f.splash->beams()->geometry(), f.splash->rect());
    QVERIFY(f.splash->entranceEffect() != nullptr);
    QCOMPARE(f.splash->entranceEffect()->opacity(), f.splash->fade());
    QCOMPARE(f.splash->entranceEffect()->scale(), f.splash->scale());
    QCOMPARE(f.splash->loadingDots()->opacity(), f.splash->fade());
    QVERIFY(f.splash->brandMark()->orbit() != nullptr);

    const QImage frame = test::renderWidget(*f.splash);
    test::keepForReview(frame, QStringLiteral("splash-dark-%1ms").arg(elapsedMs));
    // The crest's body (left of its middle, clear of the beams) shows exactly
    // when the mark has begun to fade in.
    const QColor middle = frame.pixelColor(190, 430);
    // The dark page's own blue exceeds its green by only 20 - 13 = 7, so the margin of 40 cannot
    // be met by bare page, yet the crest must already reach it at 390 ms with a fade of about 0.3.
    if (fade == 0.0)
        QCOMPARE(middle, kDarkPage);
    else
        QVERIFY(middle.blue() > middle.green() + 40);
}

void SplashScreenTest::layout()
{
    SplashFixture f;
    QVERIFY(f.show());
    f.advance(1300);

    // After the entrance: no beams, the mark drawn plainly at full size.
    QVERIFY(f.splash->beams() == nullptr);
    QVERIFY(f.splash->entranceEffect() == nullptr);
    QVERIFY(f.splash->brandMark()->graphicsEffect() == nullptr);
    QCOMPARE(f.splash->fade(), 1.0);
    QCOMPARE(f.splash->scale(), 1.0);
    QCOMPARE(f.splash->brandMark()->accessibleName(), QStringLiteral("MorvaVPN"));

    const AnimatedBrandMark *mark = f.splash->brandMark();
    QCOMPARE(mark->markSize(), 156);
    QCOMPARE(mark->size(), QSize(320, 320)); // 2.05 × 156 = 319.8
    QCOMPARE(mark->geometry().center(), f.splash->rect().center());

    const QRect dots = f.splash->loadingDots()->geometry();
    QCOMPARE(dots.size(), QSize(42, 6));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. The dots end 68 pixels
    // above the window's lower edge, at 792, and are centred on x = 230.
    QCOMPARE(dots.bottom() + 1, 860 - 68);
    QCOMPARE(dots.left() + dots.width() / 2, 230);

    // The dots keep pulsing and the orbit keeps turning after the entrance.
    const double phase = f.splash->loadingDots()->phase();
    const double orbit = mark->orbit()->progress();
    QVERIFY(f.clock.ticker.isTicking());
    f.advance(100);
    QVERIFY(f.splash->loadingDots()->phase() != phase);
    QVERIFY(mark->orbit()->progress() != orbit);
    test::keepForReview(test::renderWidget(*f.splash), "splash-dark-settled");
}

void SplashScreenTest::pageBackgroundFollowsTheme_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("page");
    QTest::newRow("dark") << true << kDarkPage;
    QTest::newRow("light") << false << kLightPage;
}

void SplashScreenTest::pageBackgroundFollowsTheme()
{
    QFETCH(bool, dark);
    QFETCH(QColor, page);

    SplashFixture f(dark);
    QVERIFY(f.show());
    const QString theme = dark ? "dark" : "light";
    // The steps add up: the frames are taken 0, 390, 650 and 1,300 ms after the start, the last
    // one at the end of the entrance.
    for (int step : {0, 390, 260, 650}) {
        f.advance(step);
        test::keepForReview(test::renderWidget(*f.splash),
                            QStringLiteral("splash-%1-%2ms").arg(theme).arg(f.clock.now));
    }
    // Magenta is neither theme's page colour, so a match below cannot come from the colour passed
    // in here.
    const QImage frame = test::renderWidget(*f.splash, Qt::magenta);
    QCOMPARE(frame.pixelColor(2, 2), page);
    QCOMPARE(frame.pixelColor(457, 857), page);
    QCOMPARE(frame.pixelColor(230, 230), page); // between the beams and above the mark
}

void SplashScreenTest::reducedMotion()
{
    SplashFixture f(true, true);
    QVERIFY(f.show());

    // No beams, no fade or scale on the mark, no orbit.
    QVERIFY(f.splash->beams() == nullptr);
    QVERIFY(f.splash->entranceEffect() == nullptr);
    QVERIFY(f.splash->brandMark()->graphicsEffect() == nullptr);
    QVERIFY(f.splash->brandMark()->orbit() == nullptr);

    // The mark shows at once, plainly; the dots are still to fade in.
    const QImage first = test::renderWidget(*f.splash);
    test::keepForReview(first, "splash-still-0ms");
    const QColor middle = first.pixelColor(190, 430);
    QVERIFY(middle.blue() > middle.green() + 40);
    QCOMPARE(f.splash->loadingDots()->opacity(), 0.0);
    const QRect dots = f.splash->loadingDots()->geometry();
    QCOMPARE(first.pixelColor(dots.left() + 7, dots.top() + 3), kDarkPage);

    // The dots fade in with the entrance and keep pulsing.
    f.advance(650);
    QVERIFY(near(f.splash->loadingDots()->opacity(), 0.701792));
    const double phase = f.splash->loadingDots()->phase();
    QVERIFY(phase > 0.0);
    f.advance(650);
    QCOMPARE(f.splash->loadingDots()->opacity(), 1.0);
    QVERIFY(f.splash->loadingDots()->phase() != phase);
    const QImage settled = test::renderWidget(*f.splash);
    test::keepForReview(settled, "splash-still-1300ms");
    QVERIFY(settled.pixelColor(dots.left() + 7, dots.top() + 3) != kDarkPage);
    // Nothing but the page outside the mark and the dots: no beams, no orbit.
    QCOMPARE(settled.pixelColor(230, 430 - 150), kDarkPage);
    // This point lies outside the mark's 320 × 320 widget, which spans x 70–389 and y 270–589; the
    // point before it lies inside that widget but above the 156-pixel mark.
    QCOMPARE(settled.pixelColor(46, 600), kDarkPage);
}

void SplashScreenTest::reducedMotionSwitchedOnWhileShown()
{
    SplashFixture f;
    QVERIFY(f.show());
    f.advance(390);
    QVERIFY(f.splash->beams() != nullptr);

    f.clock.setReduced(true);
    // Retries while events are processed, since the change need not arrive at once. The effect is
    // then checked without a retry, so it has to be gone by the time the beams are.
    QTRY_VERIFY(f.splash->beams() == nullptr);
    QVERIFY(f.splash->entranceEffect() == nullptr);
    QTRY_VERIFY(f.splash->brandMark()->orbit() == nullptr);
    // The dots go on with the entrance's fade.
    f.advance(260);
    // 390 + 260 = 650 ms, the same fade as in the timeline's 650 ms row: switching the setting
    // must not restart the entrance or skip to its end.
    QVERIFY(near(f.splash->loadingDots()->opacity(), 0.701792));
}

// The class is declared in a .cpp file, so its moc output has to be included here, after the
// declaration.
QTEST_MAIN(SplashScreenTest)
#include "tst_splash_screen.moc"
