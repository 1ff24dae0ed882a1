#pragma once

#include <QEasingCurve>

namespace morva {

// The curves the interface moves along, as cubic Béziers from
// (0, 0) to (1, 1) through two control points. (Qt's own OutCubic is a
// different curve.)
namespace curves {
// Control points (0, 0) and (0.58, 1).
QEasingCurve easeOut();
// Control points (0.215, 0.61) and (0.355, 1).
QEasingCurve easeOutCubic();
QEasingCurve cubicBezier(double x1, double y1, double x2, double y2);
} // namespace curves

// Views an animation's value through a part of its run: 0 up to `begin`, 1
// from `end` on, and the curve applied to the position in between.
class Interval {
public:
    Interval(double begin, double end, QEasingCurve curve = QEasingCurve(QEasingCurve::Linear));

    double map(double value) const;

private:
    double m_begin;
    double m_end;
    QEasingCurve m_curve;
};

} // namespace morva
