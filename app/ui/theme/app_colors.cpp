/*
 * Holds the dark and light neutral sets, each built on first use and handed out by reference from
 * then on, and blends two sets colour by colour into a new one.
 */
#include "ui/theme/app_colors.h"

namespace morva {

namespace {

QColor mix(const QColor &from, const QColor &to, double t)
{
    // Rounds to the nearest step: red 18 of the dark surface towards 255 of the light one at t =
    // 0.5 gives 136.5, so 137.
    const auto channel = [t](int a, int b) { return qBound(0, qRound(a + (b - a) * t), 255); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()),
                  channel(from.alpha(), to.alpha()));
}

} // namespace

const AppColors &AppColors::dark()
{
    static const AppColors colors{QColor(0x12161F), QColor(0x171C27), QColor(0x242B39),
                                  QColor(0xECEFF5), QColor(0x98A1B2), QColor(0x5C6576)};
    return colors;
}

const AppColors &AppColors::light()
{
    static const AppColors colors{QColor(0xFFFFFF), QColor(0xF1F3F8), QColor(0xE2E6EF),
                                  QColor(0x0A0D14), QColor(0x5A6473), QColor(0x8A93A3)};
    return colors;
}

AppColors AppColors::lerp(const AppColors *other, double t) const
{
    // Also a fraction that is not a number leaves the set as it is.
    if (other == nullptr || !(t > 0.0))
        return *this;
    // Copied, not computed, so the result equals `other` exactly.
    if (t >= 1.0)
        return *other;
    // Here t lies strictly between 0 and 1.
    return AppColors{mix(surface, other->surface, t),
                     mix(surfaceAlt, other->surfaceAlt, t),
                     mix(border, other->border, t),
                     mix(textPrimary, other->textPrimary, t),
                     mix(textSecondary, other->textSecondary, t),
                     mix(textMuted, other->textMuted, t)};
}

} // namespace morva
