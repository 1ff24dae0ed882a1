#pragma once

#include "ui/theme/app_colors.h"
#include "ui/theme/component_styles.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include <array>

namespace morva {

// The colour roles of a theme.
struct ColorScheme {
    bool dark = true;
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor tertiary;
    QColor error;
    QColor onError;
    QColor surface;
    QColor onSurface;
    QColor pageBackground;
    QColor canvas;

    bool operator==(const ColorScheme &) const = default;
};

// The type roles every text of the interface is set in: first the
// type-scale roles of the theme definition, then the roles the screens add.
enum class TextRole {
    DisplayLarge,
    DisplayMedium,
    HeadlineLarge,
    HeadlineMedium,
    TitleLarge,
    TitleMedium,
    TitleSmall,
    BodyLarge,
    BodyMedium,
    BodySmall,
    LabelLarge,
    LabelMedium,
    LabelSmall,
    // The screens' own roles; their colour is the palette's text colour.
    ButtonLabel,     // filled and outlined buttons
    ConnectLabel,    // the word under the connect button
    NavigationLabel, // a bottom bar entry
    NavigationLabelSelected,
    Overline,       // a short word in capitals above a value
    SectionHeading, // the capitals over a group of settings rows
    ListHeading,    // the capitals over the server list
    Micro,          // tile and card captions
    Caption,
    CaptionMedium,
    CaptionStrong,
    LanguageCode, // "EN" on the language switcher
    BannerTitle,
    RowTitle, // a settings row
    CardTitle,
    ServerName,
    ServerNameSelected,
    StatusEmphasis, // the status line when it calls for attention
    PlanName,
    DialogTitle,
    AlertTitle,
    AvatarInitial,
};
inline constexpr int kTextRoleCount = static_cast<int>(TextRole::AvatarInitial) + 1;

// One complete visual theme: its colour scheme, its six neutral colours, its
// text styles and the styles of the standard components. Everything the
// widgets are drawn with comes from here: custom painters read the values,
// standard widgets get them through palette() and styleSheet().
//
// AppTheme::light() and AppTheme::dark() are built once and shared; lerp()
// makes the in-between themes of a cross-fade.
class AppTheme {
public:
    static const AppTheme &light();
    static const AppTheme &dark();

    bool isDark() const { return m_scheme.dark; }
    const ColorScheme &colorScheme() const { return m_scheme; }
    const AppColors &colors() const { return m_colors; }
    const ComponentStyles &components() const { return m_components; }
    // A role's font (Inter, pixel size, weight, letter spacing) and colour.
    // Roles whose colour the theme leaves open carry the palette's text colour.
    const TextStyle &textStyle(TextRole role) const { return m_text[static_cast<size_t>(role)]; }
    const QFont &font(TextRole role) const { return textStyle(role).font; }
    // The font of texts no role names: Inter at the body medium size.
    QFont defaultFont() const;

    // The palette standard widgets draw with.
    QPalette palette() const;
    // The application style sheet; its selectors are listed in theme_selectors.h.
    QString styleSheet() const;

    // Every colour interpolated channel by channel from this theme (t = 0) to
    // `other` (t = 1), letter spacing and border widths likewise; brightness,
    // sizes, weights and paddings are taken from the nearer end.
    AppTheme lerp(const AppTheme &other, double t) const;

    bool operator==(const AppTheme &) const = default;

private:
    friend struct AppThemeBuilder;
    AppTheme() = default;

    ColorScheme m_scheme;
    AppColors m_colors;
    ComponentStyles m_components;
    std::array<TextStyle, kTextRoleCount> m_text;
};

// A copy of `colour` whose alpha is `alpha` (0 to 1), whatever it was.
QColor replaceAlpha(const QColor &colour, double alpha);

} // namespace morva
