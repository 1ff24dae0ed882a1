/*
 * Builds easing curves and maps a value onto part of its run, clamping outside the interval before
 * the curve is asked.
 */
#include "ui/animation/interval.h"

#include <QPointF>

#include <utility>

namespace morva {

namespace curves {

QEasingCurve cubicBezier(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1.0, 1.0));
    return curve;
}

QEasingCurve easeOut()
{
    return cubicBezier(0.0, 0.0, 0.58, 1.0);
}

QEasingCurve easeOutCubic()
{
    return cubicBezier(0.215, 0.61, 0.355, 1.0);
}

} // namespace curves

Interval::Interval(double begin, double end, QEasingCurve curve) : m_begin(begin), m_end(end), m_curve(std::move(curve))
{
}

double Interval::map(double value) const
{
    // The two comparisons also cover an empty interval: with begin equal to end one of them
    // returns, and the division by their difference is not reached.
    if (value <= m_begin)
        return 0.0;
    if (value >= m_end)
        return 1.0;
    return m_curve.valueForProgress((value - m_begin) / (m_end - m_begin));
}

} // namespace morva
