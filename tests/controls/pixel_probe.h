#pragma once

// Reading colours back from what a control painted, and the page a control
// sits on in either theme.

#include "manual_motion.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/theme_context.h"

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QWidget>

#include <cstdlib>
#include <limits>

namespace morva::testing {

inline const QColor kDarkPage{0x0A, 0x0D, 0x14};
inline const QColor kLightPage{0xF6, 0xF7, 0xFB};

inline ThemeContext themeNamed(bool dark)
{
    ThemeContext context;
    context.colors = dark ? AppColors::dark() : AppColors::light();
    context.dark = dark;
    return context;
}

// A top-level widget filled with the page colour of the theme, carrying that theme.
inline void makePage(QWidget &page, bool dark, QColor fill = {})
{
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, fill.isValid() ? fill : (dark ? kDarkPage : kLightPage));
    page.setPalette(palette);
    page.setAutoFillBackground(true);
    setThemeContext(&page, themeNamed(dark));
    // The transitions are tested on their own; everywhere else they end at once.
    setMotion(&page, &stillMotion());
}

inline QImage snapshot(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The largest difference of one colour channel.
inline int distance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

// `over` at `opacity` painted on `under`.
inline QColor blend(const QColor &over, double opacity, const QColor &under)
{
    const auto channel = [opacity](int top, int bottom) {
        return int(std::lround(top * opacity + bottom * (1.0 - opacity)));
    };
    return QColor(channel(over.red(), under.red()), channel(over.green(), under.green()),
                  channel(over.blue(), under.blue()));
}

// How close the pixel of `area` nearest to `wanted` comes to it (0 = exact).
inline int nearest(const QImage &image, const QRect &area, const QColor &wanted)
{
    int best = std::numeric_limits<int>::max();
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            best = std::min(best, distance(image.pixelColor(x, y), wanted));
    }
    return best;
}

inline QString describe(const QColor &colour)
{
    return colour.name(QColor::HexRgb).toUpper();
}

} // namespace morva::testing
