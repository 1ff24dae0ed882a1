/*
 * Draws a horizontal line that fades towards both ends. The widget's paintEvent and callers that
 * paint their own rows share one static function, so both get the same line.
 */
#include "ui/controls/hairline.h"

#include "ui/theme/app_theme.h"
#include "ui/theme/theme_context.h"

#include <QLinearGradient>
#include <QPainter>

namespace morva {

namespace {

constexpr double kMiddleOpacity = 0.7;

} // namespace

Hairline::Hairline(int inset, int thickness, QWidget *parent)
    : QWidget(parent)
    , m_inset(qMax(0, inset))
    , m_thickness(qMax(1, thickness))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(m_thickness);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize Hairline::sizeHint() const
{
    // Leaves one pixel of line between the two insets, the least that paint still draws.
    return {2 * m_inset + 1, m_thickness};
}

QSize Hairline::minimumSizeHint() const
{
    return {0, m_thickness};
}

void Hairline::paint(QPainter &painter, const QRect &area, int inset, int thickness, const QColor &border)
{
    // An inset of 8 in an area 100 px wide leaves an 84 px line; at 16 px or less nothing remains
    // and no gradient is built.
    const QRectF line(area.left() + inset, area.top(), area.width() - 2 * inset, thickness);
    if (line.width() <= 0)
        return;

    QLinearGradient gradient(line.topLeft(), line.topRight());
    gradient.setColorAt(0.0, replaceAlpha(border, 0.0));
    gradient.setColorAt(0.5, replaceAlpha(border, kMiddleOpacity));
    gradient.setColorAt(1.0, replaceAlpha(border, 0.0));
    painter.fillRect(line, gradient);
}

void Hairline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), m_inset, m_thickness, colors(this).border);
}

} // namespace morva
