#pragma once

// Small drawing helpers the home screen's controls share.

#include "ui/theme/app_theme.h"

#include <QColor>
#include <QPainter>
#include <QRect>

namespace morva {

// A square-cornered box: `fill` inside a one-pixel outline of `outline`. The
// outline and the fill do not overlap, so either may be translucent.
inline void paintCard(QPainter &painter, const QRect &rect, const QColor &fill, const QColor &outline)
{
    if (rect.width() < 2 || rect.height() < 2)
        return;
    painter.fillRect(rect.adjusted(1, 1, -1, -1), fill);
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), outline);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), outline);
    painter.fillRect(QRect(rect.left(), rect.top() + 1, 1, rect.height() - 2), outline);
    painter.fillRect(QRect(rect.right(), rect.top() + 1, 1, rect.height() - 2), outline);
}

} // namespace morva
