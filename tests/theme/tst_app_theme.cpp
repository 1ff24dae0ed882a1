/*
 * Checks the dark and light themes as plain values: how colours and whole themes blend, how a
 * stored setting picks a theme, which font and colour a text role gets, and what palette and style
 * sheet come out. Both themes are shared objects that nothing here changes, so the tests do not
 * affect one another. They do rely on the fonts that initTestCase loads first. Many expected
 * values are written out as literals, so a deliberate change of the design has to be made here as
 * well.
 */
#include "theme_test_support.h"

#include "ui/theme/app_theme.h"
#include "ui/theme/theme_fonts.h"
#include "ui/theme/theme_mode.h"

#include <QFontInfo>
#include <QtTest>

using namespace morva;

namespace {

// Fonts keep letter spacing in 64ths of a pixel.
bool sameSpacing(double actual, double expected)
{
    // Allows one step, 0.015625, because a value between two steps cannot be kept exactly: -0.8 is
    // 51.2 steps and comes back as a whole number of them.
    return qAbs(actual - expected) <= 1.0 / 64;
}

} // namespace

// Qt Test calls the slots in the order declared, initTestCase before the others. A slot ending in
// _data fills the table for the slot it is named after and is not a test itself.
class AppThemeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void colorsLerp();
    void themeLerpMovesEveryColourAndKeepsShapes();
    void themeModeFromSetting_data();
    void themeModeFromSetting();
    void textStyles_data();
    void textStyles();
    void paletteAndSheetCarryTheTheme();
};

void AppThemeTest::initTestCase()
{
    // A failed check here stops the whole class, so a missing font is reported once and not as a
    // wrong family in row after row of textStyles.
    loadThemeFonts();
    QVERIFY(themeFontsLoaded());
}

void AppThemeTest::colorsLerp()
{
    const AppColors &dark = AppColors::dark();
    const AppColors &light = AppColors::light();

    // With no other set to blend towards, the fraction has no effect.
    QCOMPARE(dark.lerp(nullptr, 0.5), dark);
    QCOMPARE(dark.lerp(&light, 0.0), dark);
    QCOMPARE(dark.lerp(&light, 1.0), light);
    // Fractions outside 0 to 1 stay at the ends; one that is not a number changes nothing.
    QCOMPARE(dark.lerp(&light, -0.5), dark);
    QCOMPARE(dark.lerp(&light, 1.5), light);
    QCOMPARE(dark.lerp(&light, qQNaN()), dark);

    // Half way, channel by channel: #12161F and #FFFFFF meet at #89 8B 8F.
    const AppColors middle = dark.lerp(&light, 0.5);
    // Halves round up: red runs from 18 to 255, its middle is 136.5 and the result 137, which is
    // 89 in hex.
    QCOMPARE(test::hex(middle.surface), QStringLiteral("#ff898b8f"));
    // #5C6576 to #8A93A3 a quarter of the way.
    QCOMPARE(test::hex(dark.lerp(&light, 0.25).textMuted), QStringLiteral("#ff687181"));
    // Each of the six colours moves, none stays behind.
    QVERIFY(middle.surfaceAlt != dark.surfaceAlt && middle.border != dark.border
            && middle.textPrimary != dark.textPrimary && middle.textSecondary != dark.textSecondary);
}

void AppThemeTest::themeLerpMovesEveryColourAndKeepsShapes()
{
    const AppTheme &dark = AppTheme::dark();
    const AppTheme &light = AppTheme::light();
    // At both ends the blend has to equal the theme itself in whatever operator== compares, not
    // just look close to it.
    QVERIFY(dark.lerp(light, 0.0) == dark);
    QVERIFY(dark.lerp(light, 1.0) == light);
    QVERIFY(dark.lerp(light, qQNaN()) == dark);

    // One blend on either side of the middle tells values that jump at 0.5 from those that slide.
    const AppTheme early = dark.lerp(light, 0.25);
    const AppTheme late = dark.lerp(light, 0.75);
    QCOMPARE(test::hex(early.colorScheme().pageBackground), QStringLiteral("#ff45484e"));  // #0A0D14 → #F6F7FB
    QCOMPARE(early.colors(), dark.colors().lerp(&light.colors(), 0.25));
    QCOMPARE(test::hex(early.components().inputField.fill), QStringLiteral("#ff4a4d55"));  // #12161F → #F1F3F8
    QCOMPARE(test::hex(early.components().navigationBar.background), QStringLiteral("#ff474a4f"));
    // Switch track colours carry opacity, which moves as well (0.28 → 0.35 of violet).
    QCOMPARE(early.components().switchStyle.trackOn.alpha(), qRound(71 + (89 - 71) * 0.25));
    // Brightness and sizes jump at the middle; letter spacing slides.
    QVERIFY(early.isDark());
    QVERIFY(!late.isDark());
    QCOMPARE(early.components().navigationBar.selectedLabel.pixelSize(), 11);
    QCOMPARE(late.components().navigationBar.selectedLabel.pixelSize(), 14);
    // The dark theme has -0.2 and the light one 0, so a quarter of the way leaves -0.2 * 0.75 =
    // -0.15.
    QVERIFY(sameSpacing(early.textStyle(TextRole::HeadlineMedium).font.letterSpacing(), -0.15));
}

void AppThemeTest::themeModeFromSetting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<ThemeMode>("mode");
    // Two result columns, because ThemeMode::System gives a different answer for each state of the
    // system while the fixed modes must ignore it.
    QTest::addColumn<bool>("darkWhenSystemDark");
    QTest::addColumn<bool>("darkWhenSystemLight");

    QTest::newRow("light") << QStringLiteral("light") << ThemeMode::Light << false << false;
    QTest::newRow("dark") << QStringLiteral("dark") << ThemeMode::Dark << true << true;
    QTest::newRow("system") << QStringLiteral("system") << ThemeMode::System << true << false;
    // From here on the setting is none of the three exact words and falls back to dark: the match
    // neither trims nor ignores case.
    QTest::newRow("empty") << QString() << ThemeMode::Dark << true << true;
    QTest::newRow("unknown") << QStringLiteral("sepia") << ThemeMode::Dark << true << true;
    QTest::newRow("other case") << QStringLiteral("Light") << ThemeMode::Dark << true << true;
    QTest::newRow("padded") << QStringLiteral(" system") << ThemeMode::Dark << true << true;
}

void AppThemeTest::themeModeFromSetting()
{
    QFETCH(QString, setting);
    QFETCH(ThemeMode, mode);
    QFETCH(bool, darkWhenSystemDark);
    QFETCH(bool, darkWhenSystemLight);

    // The qualifier is needed: inside the class the plain name finds the test slot, which takes no
    // arguments.
    QCOMPARE(morva::themeModeFromSetting(setting), mode);
    QCOMPARE(showsDarkTheme(mode, true), darkWhenSystemDark);
    QCOMPARE(showsDarkTheme(mode, false), darkWhenSystemLight);
}

void AppThemeTest::textStyles_data()
{
    QTest::addColumn<TextRole>("role");
    // Size and weight have one column each because both themes must agree on them; spacing and
    // colour may differ.
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("weight");
    QTest::addColumn<double>("darkSpacing");
    QTest::addColumn<double>("lightSpacing");
    QTest::addColumn<QString>("darkColour");
    QTest::addColumn<QString>("lightColour");

    // Roles the light theme leaves open show the toolkit's text colour, #0A0D14.
    QTest::newRow("display large") << TextRole::DisplayLarge << 34 << 700 << -0.8 << -0.8 << "#eceff5" << "#0a0d14";
    QTest::newRow("display medium") << TextRole::DisplayMedium << 28 << 700 << -0.5 << -0.5 << "#eceff5" << "#0a0d14";
    QTest::newRow("headline large") << TextRole::HeadlineLarge << 24 << 600 << -0.3 << -0.3 << "#eceff5" << "#0a0d14";
    // The one role in this table whose spacing differs between the themes, so it is the one where
    // a blend of spacing shows.
    QTest::newRow("headline medium") << TextRole::HeadlineMedium << 20 << 600 << -0.2 << 0.0 << "#eceff5" << "#0a0d14";
    QTest::newRow("title large") << TextRole::TitleLarge << 18 << 600 << 0.0 << 0.0 << "#eceff5" << "#0a0d14";
    QTest::newRow("title medium") << TextRole::TitleMedium << 16 << 500 << 0.0 << 0.0 << "#eceff5" << "#0a0d14";
    QTest::newRow("title small") << TextRole::TitleSmall << 14 << 500 << 0.0 << 0.0 << "#eceff5" << "#0a0d14";
    QTest::newRow("body large") << TextRole::BodyLarge << 16 << 400 << 0.0 << 0.0 << "#eceff5" << "#0a0d14";
    QTest::newRow("body medium") << TextRole::BodyMedium << 14 << 400 << 0.0 << 0.0 << "#98a1b2" << "#64748b";
    QTest::newRow("body small") << TextRole::BodySmall << 12 << 400 << 0.0 << 0.0 << "#5c6576" << "#94a3b8";
    QTest::newRow("label large") << TextRole::LabelLarge << 14 << 600 << 0.0 << 0.0 << "#eceff5" << "#0a0d14";
    QTest::newRow("label medium") << TextRole::LabelMedium << 12 << 500 << 0.0 << 0.0 << "#98a1b2" << "#0a0d14";
    QTest::newRow("label small") << TextRole::LabelSmall << 10 << 500 << 0.0 << 0.0 << "#5c6576" << "#0a0d14";
}

void AppThemeTest::textStyles()
{
    QFETCH(TextRole, role);
    QFETCH(int, size);
    QFETCH(int, weight);
    QFETCH(double, darkSpacing);
    QFETCH(double, lightSpacing);
    QFETCH(QString, darkColour);
    QFETCH(QString, lightColour);

    // A failed check returns at once, so when the dark theme fails a row, the light one is not
    // looked at for that row.
    for (const AppTheme *theme : {&AppTheme::dark(), &AppTheme::light()}) {
        const TextStyle &style = theme->textStyle(role);
        // The font the system really picks, not only the one asked for.
        const QFontInfo info(style.font);
        QCOMPARE(info.family(), QStringLiteral("Inter"));
        QCOMPARE(info.pixelSize(), size);
        QCOMPARE(info.weight(), weight);
        QVERIFY(sameSpacing(style.font.letterSpacing(), theme->isDark() ? darkSpacing : lightSpacing));
        QCOMPARE(style.colour.name(), theme->isDark() ? darkColour : lightColour);
    }
}

void AppThemeTest::paletteAndSheetCarryTheTheme()
{
    const QPalette dark = AppTheme::dark().palette();
    const QPalette light = AppTheme::light().palette();
    QCOMPARE(dark.color(QPalette::Window).name(), QStringLiteral("#0a0d14"));
    QCOMPARE(light.color(QPalette::Window).name(), QStringLiteral("#f6f7fb"));
    QCOMPARE(dark.color(QPalette::Text).name(), QStringLiteral("#eceff5"));
    QCOMPARE(light.color(QPalette::PlaceholderText).name(), QStringLiteral("#94a3b8"));
    QCOMPARE(dark.color(QPalette::Highlight).name(), QStringLiteral("#8b5cf6"));

    // Square corners everywhere, Inter wherever a font is named.
    for (const AppTheme *theme : {&AppTheme::dark(), &AppTheme::light()}) {
        const QString sheet = theme->styleSheet();
        // A radius that starts with 1 to 9 counts as rounded, so an explicit zero passes.
        QVERIFY(!sheet.contains(QRegularExpression(QStringLiteral("radius: *[1-9]"))));
        QVERIFY(sheet.contains(QStringLiteral("font-family: \"Inter\"")));
        // The lookahead finds a quoted family other than exactly Inter, which catches a second
        // font that the check before would let through.
        QVERIFY(!sheet.contains(QRegularExpression(QStringLiteral("font-family: \"(?!Inter\")"))));
    }
}

// The moc output is included below because the Q_OBJECT class lives in a source file; without it
// the class has no meta-object and does not link.
QTEST_MAIN(AppThemeTest)
#include "tst_app_theme.moc"
