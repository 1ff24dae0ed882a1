#include "ui/theme/app_theme.h"

#include "ui/theme/theme_fonts.h"

namespace morva {

namespace {

// The text styles both themes share but for their colours; `colour` is
// given per role (an invalid colour: left to the toolkit).
constexpr size_t kTypeScaleRoles = static_cast<size_t>(TextRole::LabelSmall) + 1;

struct TextRoleMetrics {
    int size;
    int weight;
    double letterSpacing;
};

constexpr std::array<TextRoleMetrics, kTextRoleCount> kTextRoles{{
    {34, 700, -0.8}, // display large
    {28, 700, -0.5}, // display medium
    {24, 600, -0.3}, // headline large
    {20, 600, -0.2}, // headline medium (the light theme has none)
    {18, 600, 0.0},  // title large
    {16, 500, 0.0},  // title medium
    {14, 500, 0.0},  // title small
    {16, 400, 0.0},  // body large
    {14, 400, 0.0},  // body medium
    {12, 400, 0.0},  // body small
    {14, 600, 0.0},  // label large
    {12, 500, 0.0},  // label medium
    {10, 500, 0.0},  // label small
    {15, 600, 0.3},  // button label
    {13, 600, 0.4},  // connect label
    {11, 500, 0.4},  // navigation label (the light theme has no tracking)
    {11, 600, 0.4},  // navigation label, selected (likewise)
    {11, 600, 1.6},  // overline
    {12, 600, 1.0},  // section heading
    {12, 600, 0.8},  // list heading
    {11, 400, 0.0},  // micro
    {13, 400, 0.0},  // caption
    {13, 500, 0.0},  // caption medium
    {13, 600, 0.0},  // caption strong
    {13, 600, 0.5},  // language code
    {14, 700, 0.0},  // banner title
    {15, 400, 0.0},  // row title
    {15, 600, 0.0},  // card title
    {15, 500, 0.0},  // server name
    {15, 700, 0.0},  // server name, selected
    {16, 600, 0.0},  // status emphasis
    {17, 700, 0.0},  // plan name
    {17, 600, 0.0},  // dialog title
    {18, 700, 0.2},  // alert title
    {24, 700, 0.0},  // avatar initial
}};

// Roles whose letter spacing the light theme drops.
bool untrackedInLight(TextRole role)
{
    return role == TextRole::HeadlineMedium || role == TextRole::NavigationLabel
        || role == TextRole::NavigationLabelSelected;
}

} // namespace

QColor replaceAlpha(const QColor &colour, double alpha)
{
    QColor result = colour;
    result.setAlphaF(static_cast<float>(qBound(0.0, alpha, 1.0)));
    return result;
}

struct AppThemeBuilder {
    static AppTheme build(bool dark);
    // `colours` lists the type-scale roles; the screens' roles take the toolkit's text colour.
    static void textStyles(AppTheme &theme, const std::array<QColor, kTypeScaleRoles> &colours);
    static void components(AppTheme &theme);
};

void AppThemeBuilder::textStyles(AppTheme &theme, const std::array<QColor, kTypeScaleRoles> &colours)
{
    // The toolkit's own text colour stands in for the roles a theme leaves open.
    const QColor toolkitText = theme.m_scheme.onSurface;
    for (size_t i = 0; i < kTextRoles.size(); ++i) {
        const TextRoleMetrics &metrics = kTextRoles[i];
        const double spacing
            = (!theme.isDark() && untrackedInLight(static_cast<TextRole>(i))) ? 0.0 : metrics.letterSpacing;
        const QColor colour = i < colours.size() ? colours[i] : QColor();
        theme.m_text[i]
            = TextStyle{themeFont(metrics.size, metrics.weight, spacing), colour.isValid() ? colour : toolkitText};
    }
}

void AppThemeBuilder::components(AppTheme &theme)
{
    const bool dark = theme.isDark();
    const ColorScheme &scheme = theme.m_scheme;
    const AppColors &neutral = theme.m_colors;
    const QColor none = Qt::transparent;
    const QMargins buttonPadding(28, 16, 28, 16);
    const QFont buttonLabel = themeFont(15, 600, 0.3);
    // Where the light theme sets no colour of its own the toolkit's
    // defaults apply: disabled content at 38 %, disabled fills at 12 % of
    // the text colour.
    const QColor disabledText = replaceAlpha(scheme.onSurface, 0.38);
    const QColor disabledFill = replaceAlpha(scheme.onSurface, 0.12);

    ComponentStyles &c = theme.m_components;
    c.filledButton = ButtonStyle{accent::violet,
                                 QColor(0xFFFFFF),
                                 dark ? QColor(0x242B39) : disabledFill,
                                 dark ? QColor(0x5C6576) : disabledText,
                                 none,
                                 0,
                                 buttonPadding,
                                 buttonLabel};
    c.outlinedButton
        = ButtonStyle{none, neutral.textPrimary, none, disabledText, neutral.border, 1, buttonPadding, buttonLabel};
    c.textButton = ButtonStyle{none,
                               dark ? accent::lightViolet : accent::violet,
                               none,
                               disabledText,
                               none,
                               0,
                               QMargins(12, 8, 12, 8),
                               themeFont(14, 500)};

    c.inputField = InputFieldStyle{dark ? QColor(0x12161F) : QColor(0xF1F3F8),
                                   dark ? QColor(0x98A1B2) : QColor(0x5A6473),
                                   dark ? QColor(0x5C6576) : QColor(0x94A3B8),
                                   dark ? QColor(0x5C6576) : QColor(0x8A93A3),
                                   neutral.border,
                                   accent::violet,
                                   scheme.error,
                                   scheme.error,
                                   1.0,
                                   1.4,
                                   16};

    c.switchStyle = dark
        ? SwitchStyle{accent::violet, QColor(0x5C6576), replaceAlpha(accent::violet, 0.28), QColor(0x242B39), none}
        : SwitchStyle{accent::violet, QColor(0xFFFFFF), replaceAlpha(accent::violet, 0.35), QColor(0xD8DCE6), none};

    c.noticeBar = dark ? NoticeBarStyle{QColor(0x171C27), QColor(0xECEFF5), QColor(0x242B39), 1}
                       : NoticeBarStyle{QColor(0x1B2130), QColor(0xFFFFFF), none, 0};

    c.divider = DividerStyle{neutral.border, 1, 1};
    c.listRow = ListRowStyle{dark ? QColor(0x98A1B2) : QColor(0x5A6473), neutral.textPrimary, QMargins(20, 2, 20, 2)};

    // The light bar leaves its labels to the toolkit: 14 selected, 12 otherwise.
    c.navigationBar = dark ? NavigationBarStyle{QColor(0x0A0D14), accent::violet, QColor(0x5C6576),
                                                themeFont(11, 600, 0.4), themeFont(11, 500, 0.4)}
                           : NavigationBarStyle{QColor(0xFFFFFF), accent::violet, QColor(0x94A3B8), themeFont(14, 400),
                                                themeFont(12, 400)};

    c.card = CardStyle{neutral.surface, neutral.border, 1, QMargins(16, 6, 16, 6)};
    c.dialog = DialogStyle{neutral.surface, neutral.border, 1, TextStyle{themeFont(17, 600), neutral.textPrimary}};
    c.appBar = AppBarStyle{accent::violet, QColor(0xFFFFFF),
                           TextStyle{themeFont(17, 700, dark ? 0.2 : 0.0), QColor(0xFFFFFF)}, true};
    c.focusRing = FocusRingStyle{accent::violet, scheme.pageBackground, 2, 1};
    c.stateLayer = StateLayerStyle{0.08, 0.12};
}

AppTheme AppThemeBuilder::build(bool dark)
{
    AppTheme theme;
    theme.m_colors = dark ? AppColors::dark() : AppColors::light();
    if (dark) {
        theme.m_scheme = ColorScheme{
            true,        accent::violet,   QColor(0x0A0D14), accent::lightViolet, QColor(0x0A0D14), accent::purple,
            accent::red, QColor(0xFFFFFF), QColor(0x12161F), QColor(0xECEFF5),    QColor(0x0A0D14), QColor(0x0A0D14)};
        const QColor primary(0xECEFF5), secondary(0x98A1B2), muted(0x5C6576);
        textStyles(theme,
                   {primary, primary, primary, primary, primary, primary, primary, primary, secondary, muted, primary,
                    secondary, muted});
    } else {
        theme.m_scheme = ColorScheme{
            false,       accent::violet,   QColor(0xFFFFFF), QColor(0x7C3AED), QColor(0xFFFFFF), accent::purple,
            accent::red, QColor(0xFFFFFF), QColor(0xFFFFFF), QColor(0x0A0D14), QColor(0xF6F7FB), QColor(0xFFFFFF)};
        const QColor ink(0x0A0D14), unset;
        textStyles(theme,
                   {ink, unset, unset, ink, ink, ink, ink, ink, QColor(0x64748B), QColor(0x94A3B8), ink, unset, unset});
    }
    components(theme);
    return theme;
}

const AppTheme &AppTheme::light()
{
    static const AppTheme theme = AppThemeBuilder::build(false);
    return theme;
}

const AppTheme &AppTheme::dark()
{
    static const AppTheme theme = AppThemeBuilder::build(true);
    return theme;
}

QFont AppTheme::defaultFont() const
{
    return textStyle(TextRole::BodyMedium).font;
}

QPalette AppTheme::palette() const
{
    const ColorScheme &scheme = m_scheme;
    QPalette palette;
    const auto set
        = [&palette](QPalette::ColorRole role, const QColor &colour) { palette.setColor(QPalette::All, role, colour); };
    set(QPalette::Window, scheme.pageBackground);
    set(QPalette::WindowText, scheme.onSurface);
    set(QPalette::Base, scheme.surface);
    set(QPalette::AlternateBase, m_colors.surfaceAlt);
    set(QPalette::Text, scheme.onSurface);
    set(QPalette::PlaceholderText, m_components.inputField.hint);
    set(QPalette::Button, scheme.surface);
    set(QPalette::ButtonText, scheme.onSurface);
    set(QPalette::BrightText, scheme.onError);
    set(QPalette::Highlight, scheme.primary);
    set(QPalette::HighlightedText, scheme.onPrimary);
    set(QPalette::Link, scheme.primary);
    set(QPalette::LinkVisited, scheme.secondary);
    set(QPalette::ToolTipBase, scheme.surface);
    set(QPalette::ToolTipText, scheme.onSurface);
    // The bevel roles: flat outlines in the border colour, no shadows.
    set(QPalette::Light, m_colors.surfaceAlt);
    set(QPalette::Midlight, m_colors.surfaceAlt);
    set(QPalette::Mid, m_colors.border);
    set(QPalette::Dark, m_colors.border);
    set(QPalette::Shadow, Qt::transparent);

    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, m_colors.textMuted);
    return palette;
}

} // namespace morva
