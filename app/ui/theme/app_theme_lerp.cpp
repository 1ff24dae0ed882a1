/*
 * Computes a whole theme between two others for one fraction. AppTheme::lerp answers both ends
 * itself, then passes the scheme, the components and the text styles through one Blend and the
 * neutral colours through AppColors::lerp. Blend picks an overload by style type, and the
 * overloads come down to a few primitives for colours, numbers, fonts and indivisible values. Both
 * source themes are only read.
 */
#include "ui/theme/app_theme.h"

#include <QtMath>

// The in-between themes of a cross-fade. Each style lists its members once:
// colours, letter spacing and border widths move continuously, everything
// that cannot (sizes, weights, paddings, brightness) is taken from the
// nearer end.

namespace morva {

namespace {

// Carries the fraction and does not check it: the caller keeps it strictly between 0 and 1. The
// overloads fill their results by position, so each list must follow the declaration order of its
// struct; two swapped colours would still compile.
struct Blend {
    double t;

    QColor colour(const QColor &from, const QColor &to) const
    {
        // Must round like mix(), which blends the neutral colours: a card's border is the neutral
        // border colour in both themes, and the two stay equal during a fade only while both
        // formulas agree.
        const auto channel = [this](int a, int b) { return qBound(0, qRound(a + (b - a) * t), 255); };
        return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()),
                      channel(from.alpha(), to.alpha()));
    }

    double number(double from, double to) const { return from + (to - from) * t; }

    // At exactly 0.5 the answer is already `to`; 0.49 still gives `from`. The reference points at
    // an argument, so callers copy it into their result.
    template <typename T> const T &nearer(const T &from, const T &to) const { return t < 0.5 ? from : to; }

    QFont font(const QFont &from, const QFont &to) const
    {
        QFont result = nearer(from, to);
        // The copy brings the nearer end's spacing along, which would jump halfway. Overwriting it
        // keeps the movement smooth: the navigation label's 0.4 in the dark theme fading to 0 in
        // the light one is 0.3 at t = 0.25. The source font keeps its own value.
        result.setLetterSpacing(QFont::AbsoluteSpacing, number(from.letterSpacing(), to.letterSpacing()));
        return result;
    }

    TextStyle text(const TextStyle &from, const TextStyle &to) const
    {
        return TextStyle{font(from.font, to.font), colour(from.colour, to.colour)};
    }

    ButtonStyle operator()(const ButtonStyle &a, const ButtonStyle &b) const
    {
        return ButtonStyle{colour(a.background, b.background),
                           colour(a.foreground, b.foreground),
                           colour(a.disabledBackground, b.disabledBackground),
                           colour(a.disabledForeground, b.disabledForeground),
                           colour(a.border, b.border),
                           number(a.borderWidth, b.borderWidth),
                           nearer(a.padding, b.padding),
                           font(a.label, b.label)};
    }

    InputFieldStyle operator()(const InputFieldStyle &a, const InputFieldStyle &b) const
    {
        return InputFieldStyle{colour(a.fill, b.fill),
                               colour(a.label, b.label),
                               colour(a.hint, b.hint),
                               colour(a.icon, b.icon),
                               colour(a.border, b.border),
                               colour(a.focusedBorder, b.focusedBorder),
                               colour(a.errorBorder, b.errorBorder),
                               colour(a.focusedErrorBorder, b.focusedErrorBorder),
                               number(a.borderWidth, b.borderWidth),
                               number(a.focusedBorderWidth, b.focusedBorderWidth),
                               nearer(a.padding, b.padding)};
    }

    SwitchStyle operator()(const SwitchStyle &a, const SwitchStyle &b) const
    {
        // The opacity of the switched-on track travels in its alpha channel, so 0.28 in the dark
        // theme and 0.35 in the light one meet at about 0.315 halfway.
        return SwitchStyle{colour(a.thumbOn, b.thumbOn), colour(a.thumbOff, b.thumbOff), colour(a.trackOn, b.trackOn),
                           colour(a.trackOff, b.trackOff), colour(a.trackOutline, b.trackOutline)};
    }

    NoticeBarStyle operator()(const NoticeBarStyle &a, const NoticeBarStyle &b) const
    {
        // The dark bar has a border of width 1 and the light one a transparent border of width 0.
        // Halfway, the width is 0.5 and the alpha 127.5, rounded to 128, so the outline fades and
        // thins together.
        return NoticeBarStyle{colour(a.background, b.background), colour(a.text, b.text), colour(a.border, b.border),
                              number(a.borderWidth, b.borderWidth)};
    }

    DividerStyle operator()(const DividerStyle &a, const DividerStyle &b) const
    {
        // Both measures are whole numbers, and a double from number() would not be accepted for an
        // int inside braces.
        return DividerStyle{colour(a.colour, b.colour), nearer(a.thickness, b.thickness), nearer(a.space, b.space)};
    }

    ListRowStyle operator()(const ListRowStyle &a, const ListRowStyle &b) const
    {
        return ListRowStyle{colour(a.icon, b.icon), colour(a.text, b.text), nearer(a.padding, b.padding)};
    }

    NavigationBarStyle operator()(const NavigationBarStyle &a, const NavigationBarStyle &b) const
    {
        // Label sizes differ between the themes: going from dark to light, the selected label
        // stays at 11 below t = 0.5 and is 14 from there on.
        return NavigationBarStyle{colour(a.background, b.background), colour(a.selected, b.selected),
                                  colour(a.unselected, b.unselected), font(a.selectedLabel, b.selectedLabel),
                                  font(a.unselectedLabel, b.unselectedLabel)};
    }

    CardStyle operator()(const CardStyle &a, const CardStyle &b) const
    {
        return CardStyle{colour(a.fill, b.fill), colour(a.border, b.border), number(a.borderWidth, b.borderWidth),
                         nearer(a.margin, b.margin)};
    }

    DialogStyle operator()(const DialogStyle &a, const DialogStyle &b) const
    {
        return DialogStyle{colour(a.background, b.background), colour(a.border, b.border),
                           number(a.borderWidth, b.borderWidth), text(a.title, b.title)};
    }

    AppBarStyle operator()(const AppBarStyle &a, const AppBarStyle &b) const
    {
        return AppBarStyle{colour(a.background, b.background), colour(a.foreground, b.foreground),
                           text(a.title, b.title), nearer(a.centreTitle, b.centreTitle)};
    }

    FocusRingStyle operator()(const FocusRingStyle &a, const FocusRingStyle &b) const
    {
        return FocusRingStyle{colour(a.ring, b.ring), colour(a.halo, b.halo), number(a.ringWidth, b.ringWidth),
                              number(a.haloWidth, b.haloWidth)};
    }

    StateLayerStyle operator()(const StateLayerStyle &a, const StateLayerStyle &b) const
    {
        return StateLayerStyle{number(a.hover, b.hover), number(a.pressed, b.pressed)};
    }

    ColorScheme operator()(const ColorScheme &a, const ColorScheme &b) const
    {
        // The flag decides what isDark() reports, so an in-between theme changes sides at t = 0.5
        // while its colours are still moving.
        return ColorScheme{nearer(a.dark, b.dark),
                           colour(a.primary, b.primary),
                           colour(a.onPrimary, b.onPrimary),
                           colour(a.secondary, b.secondary),
                           colour(a.onSecondary, b.onSecondary),
                           colour(a.tertiary, b.tertiary),
                           colour(a.error, b.error),
                           colour(a.onError, b.onError),
                           colour(a.surface, b.surface),
                           colour(a.onSurface, b.onSurface),
                           colour(a.pageBackground, b.pageBackground),
                           colour(a.canvas, b.canvas)};
    }

    ComponentStyles operator()(const ComponentStyles &a, const ComponentStyles &b) const
    {
        // A name for this object, so that each call below reads as a function and resolves by the
        // member's type. A new kind of style needs its own overload, or this list does not
        // compile.
        const Blend &blend = *this;
        return ComponentStyles{blend(a.filledButton, b.filledButton),
                               blend(a.outlinedButton, b.outlinedButton),
                               blend(a.textButton, b.textButton),
                               blend(a.inputField, b.inputField),
                               blend(a.switchStyle, b.switchStyle),
                               blend(a.noticeBar, b.noticeBar),
                               blend(a.divider, b.divider),
                               blend(a.listRow, b.listRow),
                               blend(a.navigationBar, b.navigationBar),
                               blend(a.card, b.card),
                               blend(a.dialog, b.dialog),
                               blend(a.appBar, b.appBar),
                               blend(a.focusRing, b.focusRing),
                               blend(a.stateLayer, b.stateLayer)};
    }
};

} // namespace

AppTheme AppTheme::lerp(const AppTheme &other, double t) const
{
    // Written as a negation so that a fraction that is not a number also returns this theme; `t <=
    // 0.0` would let it through to the blend.
    if (!(t > 0.0))
        return *this;
    if (t >= 1.0)
        return other;
    const Blend blend{t};
    AppTheme result;
    result.m_scheme = blend(m_scheme, other.m_scheme);
    // The address of a member is never null, and t is already inside the open range, so this call
    // always interpolates.
    result.m_colors = m_colors.lerp(&other.m_colors, t);
    result.m_components = blend(m_components, other.m_components);
    // Both arrays are indexed by TextRole, so each role blends with the same role of the other
    // theme.
    for (size_t i = 0; i < m_text.size(); ++i)
        result.m_text[i] = blend.text(m_text[i], other.m_text[i]);
    return result;
}

} // namespace morva
