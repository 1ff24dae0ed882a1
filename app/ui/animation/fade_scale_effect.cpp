/*
 * Keeps an opacity and a scale, each change asking for a repaint, and applies them in draw() to a
 * picture of the whole source.
 */
#include "ui/animation/fade_scale_effect.h"

#include <QPainter>

namespace morva {

FadeScaleEffect::FadeScaleEffect(QObject *parent) : QGraphicsEffect(parent) { }

void FadeScaleEffect::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void FadeScaleEffect::setScale(double scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    update();
}

void FadeScaleEffect::draw(QPainter *painter)
{
    if (m_opacity <= 0.0 || m_scale <= 0.0)
        return;
    // At full opacity and natural size the source draws itself, without the detour through a
    // pixmap.
    if (m_opacity >= 1.0 && m_scale == 1.0) {
        drawSource(painter);
        return;
    }

    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (picture.isNull())
        return;
    const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();

    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setOpacity(painter->opacity() * m_opacity);
    // Scales about the centre: with the centre at x = 100 and a scale of 0.9, the point at x = 0
    // lands at 100 - 90 = 10.
    painter->translate(centre);
    painter->scale(m_scale, m_scale);
    painter->translate(-centre);
    painter->drawPixmap(offset, picture);
    painter->restore();
}

} // namespace morva
