/*
 * Replaces the style's drawing of a vertical scroll bar with one filled rectangle, placed where
 * the style's own geometry puts the thumb.
 */
#include "ui/controls/slim_scroll_bar.h"

#include "ui/theme/theme_context.h"

#include <QPainter>
#include <QStyleOptionSlider>

namespace morva {

namespace {

constexpr double kIdleOpacity = 0.5;

} // namespace

SlimScrollBar::SlimScrollBar(QWidget *parent) : QScrollBar(Qt::Vertical, parent)
{
    // Makes Qt repaint on mouse enter and leave, without which the underMouse() look would lag.
    setAttribute(Qt::WA_Hover);
}

QSize SlimScrollBar::sizeHint() const
{
    return {kWidth, QScrollBar::sizeHint().height()};
}

void SlimScrollBar::paintEvent(QPaintEvent *)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect thumb = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    if (thumb.isEmpty())
        return;
    const AppColors palette = colors(this);
    const bool active = underMouse() || isSliderDown();
    const int width = active ? kWidth - 2 : kThumbWidth;
    QColor fill = palette.textMuted;
    if (!active)
        fill.setAlphaF(float(kIdleOpacity));
    QPainter painter(this);
    // The + 1 offsets center() rounding down: a thumb over x 0 to 9 has centre 4, so width 4
    // covers 3 to 6.
    painter.fillRect(QRect(thumb.center().x() - width / 2 + 1, thumb.top(), width, thumb.height()), fill);
}

} // namespace morva
