#pragma once

#include <QColor>

namespace morva {

// The six neutral colours of a theme that screens read instead of literal greys.
struct AppColors {
    QColor surface;
    QColor surfaceAlt;
    QColor border;
    QColor textPrimary;
    QColor textSecondary;
    QColor textMuted;

    static const AppColors &dark();
    static const AppColors &light();

    // Each colour interpolated channel by channel from this set (t = 0) to
    // `other` (t = 1); without `other` this set unchanged.
    AppColors lerp(const AppColors *other, double t) const;

    bool operator==(const AppColors &) const = default;
};

// The accent colours every screen uses as they are.
namespace accent {
inline const QColor violet{0x8B, 0x5C, 0xF6};
inline const QColor lightViolet{0xA7, 0x8B, 0xFA};
inline const QColor purple{0xA8, 0x55, 0xF7};
inline const QColor red{0xF0, 0x61, 0x6D};
inline const QColor green{0x34, 0xD3, 0x9A};
inline const QColor amber{0xF5, 0xA5, 0x24};
// Text, icons and spinners on a violet or red fill.
inline const QColor onAccent{0xFF, 0xFF, 0xFF};
// What a modal barrier dims the window with, at the barrier's opacity.
inline const QColor scrim{0x00, 0x00, 0x00};
} // namespace accent

// The top bar of the main screens is light in both themes.
namespace fixedBar {
inline const QColor background{0xFF, 0xFF, 0xFF};
inline const QColor foreground{0x0A, 0x0D, 0x14};
inline const QColor bottomBorder{0xE9, 0xEB, 0xF0};
} // namespace fixedBar

} // namespace morva
