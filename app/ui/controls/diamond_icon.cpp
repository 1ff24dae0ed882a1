/*
 * Draws an icon upright inside a square frame turned by 45°. The setters store the look and
 * request a repaint, and paintEvent() hands the resolved values to the static paint(), which can
 * also serve code that has no widget. Colours are resolved when read: an unset icon colour follows
 * the frame, and an unset frame is violet.
 */
#include "ui/controls/diamond_icon.h"

#include "ui/controls/accessibility.h"
#include "ui/theme/app_colors.h"

#include <QPainter>

#include <cmath>

namespace morva {

DiamondIcon::DiamondIcon(IconName icon, int size, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_size(qMax(0, size))
{
    // A diamond is a picture, not something to operate.
    setAccessibleRole(this, QAccessible::Graphic);
    setFixedSize(m_size, m_size);
    // Clicks pass through to whatever lies beneath, so a diamond placed on a clickable widget
    // doesn't block it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DiamondIcon::setIcon(IconName icon)
{
    if (icon == m_icon)
        return;
    m_icon = icon;
    update();
}

// An empty value returns the frame to violet. The icon changes along with it unless it has a
// colour of its own.
void DiamondIcon::setFrameColor(std::optional<QColor> colour)
{
    m_frameColor = std::move(colour);
    update();
}

void DiamondIcon::setIconColor(std::optional<QColor> colour)
{
    m_iconColor = std::move(colour);
    update();
}

void DiamondIcon::setStrokeWidth(qreal width)
{
    // A width of 0 leaves the frame out and paints the icon alone.
    m_strokeWidth = qMax<qreal>(0, width);
    update();
}

void DiamondIcon::setIconScale(qreal scale)
{
    // Limited to 0 to 1, so the icon can't outgrow the box.
    m_iconScale = qBound<qreal>(0, scale, 1);
    update();
}

QColor DiamondIcon::frameColor() const
{
    return m_frameColor.value_or(accent::violet);
}

QColor DiamondIcon::iconColor() const
{
    return m_iconColor.value_or(frameColor());
}

void DiamondIcon::paint(QPainter &painter, const QRectF &box, IconName icon, const QColor &frame,
                        const QColor &iconColour, qreal strokeWidth, qreal iconScale)
{
    const qreal size = qMin(box.width(), box.height());
    if (size <= 0)
        return;
    const QPointF centre = box.center();
    // A square whose diagonal equals the box side, so its turned corners touch the box.
    const qreal side = size / std::sqrt(2.0);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (strokeWidth > 0) {
        painter.translate(centre);
        painter.rotate(45);
        // The stroke lies inside the square's edge, not across it.
        const qreal inner = side - strokeWidth;
        painter.setPen(QPen(frame, strokeWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(-inner / 2, -inner / 2, inner, inner));
    }
    // Undoes the translation and rotation before the icon is painted; otherwise it would be tilted
    // and off its place.
    painter.restore();

    const qreal iconSize = size * iconScale;
    paintIcon(painter, icon, QRectF(centre.x() - iconSize / 2, centre.y() - iconSize / 2, iconSize, iconSize),
              iconColour);
}

void DiamondIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(0, 0, m_size, m_size), m_icon, frameColor(), iconColor(), m_strokeWidth, m_iconScale);
}

} // namespace morva
