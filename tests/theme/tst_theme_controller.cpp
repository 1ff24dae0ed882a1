/*
 * Checks how ThemeController carries a theme to the widget's context and to the application's
 * palette and style sheet. Most tests use Fixture, where ManualMotion supplies the time: setMode
 * or a changed appearance starts a fade, and advance() moves it by a given number of milliseconds.
 * The fade is linear over 200 ms, so 50 ms is a quarter of the way. Palette, font and style sheet
 * belong to the application and outlast a single test, so a test that needs them empty must clear
 * them itself.
 */
#include "manual_motion.h"
#include "theme_test_support.h"

#include "ui/theme/theme_context.h"
#include "ui/theme/theme_controller.h"

#include <QApplication>
#include <QtTest>

using namespace morva;
using test::FakeAppearance;
using testing::ManualMotion;

namespace {

// Members are destroyed in reverse order: the controller goes first, then the frames, and last the
// root that both were given.
struct Fixture {
    explicit Fixture(SystemAppearance *appearance = nullptr)
    {
        root.resize(40, 40);
        // The page background comes from the palette the controller sets.
        root.setAutoFillBackground(true);
        frames.over(&root);
        // Created here and not as a plain member, because the root must be filled and under manual
        // time before the controller first sees it.
        controller = std::make_unique<ThemeController>(&root, appearance);
    }

    ThemeContext context() const { return themeContext(&root); }
    QColor page() { return test::pixelOf(&root, {20, 20}); }

    QWidget root;
    ManualMotion frames;
    std::unique_ptr<ThemeController> controller;
};

} // namespace

class ThemeControllerTest : public QObject {
    Q_OBJECT

private slots:
    void startsDarkWithNothingRunning();
    void aHeldStyleSheetWaitsForItsRelease();
    void fadeMovesColoursThenStops();
    void unchangedThemeStartsNoFade();
    void changeDuringFadeStartsFromTheColoursOnScreen();
    void systemModeFollowsTheAppearance();
    void reducedMotionReachesTheMotion();
    void fadeEndsOnItsOwnTimer();
};

void ThemeControllerTest::startsDarkWithNothingRunning()
{
    QWidget root;
    ThemeController controller(&root, nullptr);
    QVERIFY(!controller.isFading());
    // The same object, not an equal copy: outside a fade the controller hands out the shared theme
    // itself.
    QCOMPARE(controller.current().get(), &AppTheme::dark());
    QVERIFY(themeContext(&root).dark);
    QCOMPARE(themeContext(&root).colors, AppColors::dark());
    QCOMPARE(QApplication::palette().color(QPalette::Window).name(), QStringLiteral("#0a0d14"));
    QCOMPARE(QApplication::font().family(), QStringLiteral("Inter"));
    QVERIFY(qApp->styleSheet().contains(QStringLiteral("QLineEdit")));
}

// The root holds the style sheet back until its first frame is shown; the
// colours are there from the start, and the sheet that comes is the theme's
// of that moment.
void ThemeControllerTest::aHeldStyleSheetWaitsForItsRelease()
{
    // An earlier test's controller leaves its sheet on the application, which would make the check
    // for an empty one fail.
    qApp->setStyleSheet(QString());
    QWidget root;
    ManualMotion frames;
    frames.over(&root);
    ThemeController controller(&root, nullptr, ThemeController::StyleSheet::HoldUntilReleased);
    QVERIFY(qApp->styleSheet().isEmpty());
    QCOMPARE(QApplication::palette().color(QPalette::Window).name(), QStringLiteral("#0a0d14"));

    controller.setMode(ThemeMode::Light);
    frames.advance(ThemeController::kFadeMs);
    // A whole fade has passed and the context is light, yet the sheet is still held.
    QVERIFY(qApp->styleSheet().isEmpty());
    QVERIFY(!themeContext(&root).dark);

    controller.releaseStyleSheet();
    QCOMPARE(qApp->styleSheet(), AppTheme::light().styleSheet());
    // Once released, the sheet follows later changes without another call.
    controller.setMode(ThemeMode::Dark);
    frames.advance(ThemeController::kFadeMs);
    QCOMPARE(qApp->styleSheet(), AppTheme::dark().styleSheet());
}

void ThemeControllerTest::fadeMovesColoursThenStops()
{
    Fixture f;
    f.controller->setMode(QStringLiteral("light"));
    QVERIFY(f.controller->isFading());
    // The target changes at once, while the context below still shows the old theme.
    QCOMPARE(&f.controller->target(), &AppTheme::light());
    // Nothing moves before the first frame.
    QVERIFY(f.context().dark);

    f.frames.advance(50);
    // 50 of 200 ms. The expected blend is computed from the themes, so context, painted page,
    // palette and style sheet are all held against the same value.
    const AppTheme quarter = AppTheme::dark().lerp(AppTheme::light(), 0.25);
    QCOMPARE(f.context().colors, quarter.colors());
    QCOMPARE(f.page(), quarter.colorScheme().pageBackground);
    QCOMPARE(QApplication::palette().color(QPalette::Window), quarter.colorScheme().pageBackground);
    QCOMPARE(qApp->styleSheet(), quarter.styleSheet());

    // Between steps of the style sheet only the palette and the context move.
    f.frames.advance(10);
    QCOMPARE(f.context().colors, AppColors::dark().lerp(&AppColors::light(), 0.3));
    // At 60 ms the colours stand at 0.3, but the sheet is still the one set at 50 ms: it is
    // renewed in coarser steps than the palette.
    QCOMPARE(qApp->styleSheet(), quarter.styleSheet());

    // 60 + 90 makes 150 ms, or 0.75. The dark flag has flipped at the middle although the fade
    // goes on.
    f.frames.advance(90);
    QVERIFY(!f.context().dark);  // past the middle
    QVERIFY(f.controller->isFading());

    f.frames.advance(50);
    QVERIFY(!f.controller->isFading());
    QCOMPARE(f.context().colors, AppColors::light());
    // The fade ends on the shared light theme itself and not on a blend that merely equals it.
    QCOMPARE(f.context().theme.get(), &AppTheme::light());
    QCOMPARE(f.page().name(), QStringLiteral("#f6f7fb"));
    QCOMPARE(qApp->styleSheet(), AppTheme::light().styleSheet());
}

void ThemeControllerTest::unchangedThemeStartsNoFade()
{
    Fixture f;
    QSignalSpy applied(f.controller.get(), &ThemeController::applied);
    // All four lead to dark: the unknown and the empty setting fall back to it, and "system"
    // without an appearance means dark too. The last mode is still remembered, as the final check
    // shows.
    for (const char *setting : {"dark", "sepia", "", "system"})
        f.controller->setMode(QString::fromLatin1(setting));
    QVERIFY(!f.controller->isFading());
    QCOMPARE(applied.count(), 0);
    QCOMPARE(f.controller->mode(), ThemeMode::System);
}

void ThemeControllerTest::changeDuringFadeStartsFromTheColoursOnScreen()
{
    Fixture f;
    f.controller->setMode(QStringLiteral("light"));
    f.frames.advance(100);
    // A copy, since the context moves on while this value is needed as the start of the second
    // fade.
    const AppColors halfWay = f.context().colors;
    QCOMPARE(halfWay, AppColors::dark().lerp(&AppColors::light(), 0.5));

    f.controller->setMode(QStringLiteral("dark"));
    QVERIFY(f.controller->isFading());
    // A frame at no elapsed time shows the start of the new fade, which must be the blend on
    // screen and not the full light theme.
    f.frames.advance(0);
    QCOMPARE(f.context().colors, halfWay);
    f.frames.advance(100);
    // The new fade takes its full 200 ms from the blend, so 100 ms is half of the remaining way: a
    // red of 137 heading for 18 is now near 78.
    QCOMPARE(f.context().colors, halfWay.lerp(&AppColors::dark(), 0.5));
    f.frames.advance(100);
    QVERIFY(!f.controller->isFading());
    QCOMPARE(f.context().colors, AppColors::dark());
}

void ThemeControllerTest::systemModeFollowsTheAppearance()
{
    // Declared before the fixture so that it outlives the controller that listens to it.
    FakeAppearance appearance;
    Fixture f(&appearance);
    f.controller->setMode(QStringLiteral("system"));
    // No preference is dark.
    QVERIFY(!f.controller->isFading());

    // set() emits changed directly, so the controller has reacted by the time it returns and no
    // event loop is needed.
    appearance.set(SystemAppearance::ColorScheme::Light);
    QVERIFY(f.controller->isFading());
    f.frames.advance(ThemeController::kFadeMs);
    QCOMPARE(f.context().colors, AppColors::light());

    appearance.set(SystemAppearance::ColorScheme::Dark);
    f.frames.advance(ThemeController::kFadeMs);
    QCOMPARE(f.context().colors, AppColors::dark());

    // Outside "system" the appearance no longer matters.
    f.controller->setMode(QStringLiteral("light"));
    f.frames.advance(ThemeController::kFadeMs);
    // The value is dark already, but set() emits changed regardless, so the controller does get a
    // signal to ignore.
    appearance.set(SystemAppearance::ColorScheme::Dark);
    QVERIFY(!f.controller->isFading());
    QCOMPARE(f.context().colors, AppColors::light());
}

void ThemeControllerTest::reducedMotionReachesTheMotion()
{
    FakeAppearance appearance;
    Fixture f(&appearance);
    QVERIFY(!motion(&f.root).reduced());
    appearance.set(SystemAppearance::ColorScheme::NoPreference, true);
    // The controller passes the flag on to the root's motion, which is the one ManualMotion holds.
    QVERIFY(f.frames.motion.reduced());
    QVERIFY(!f.controller->isFading());
    // The theme still cross-fades: a change of colour, not of place.
    appearance.set(SystemAppearance::ColorScheme::Light, true);
    // The appearance turned light while the mode was still the initial dark, so the fade starts
    // here and not with the signal.
    f.controller->setMode(ThemeMode::System);
    QVERIFY(f.controller->isFading());
    f.frames.advance(ThemeController::kFadeMs / 2);
    QCOMPARE(f.context().colors, AppColors::dark().lerp(&AppColors::light(), 0.5));
    // The flag is passed on in the middle of a fade as well, without waiting for its end.
    appearance.set(SystemAppearance::ColorScheme::Light, false);
    QVERIFY(!motion(&f.root).reduced());
}

void ThemeControllerTest::fadeEndsOnItsOwnTimer()
{
    // No ManualMotion here, so the fade runs on real time. QTRY_VERIFY keeps the event loop going
    // until the fade is over, for at most 5 seconds by default.
    QWidget root;
    ThemeController controller(&root, nullptr);
    controller.setMode(QStringLiteral("light"));
    QVERIFY(controller.isFading());
    QTRY_VERIFY(!controller.isFading());
    QCOMPARE(themeContext(&root).colors, AppColors::light());
}

QTEST_MAIN(ThemeControllerTest)
#include "tst_theme_controller.moc"
