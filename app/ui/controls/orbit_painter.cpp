#include "ui/controls/orbit_painter.h"

#include "ui/theme/app_theme.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace morva {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRadiusOfSide = 0.44;
constexpr double kArcSweep = 0.55 * kPi;
constexpr double kSatelliteRadius = 2.6;
constexpr double kInnerDotRadius = 2.0;
constexpr double kInnerOrbitOfRadius = 0.68;
constexpr double kInnerDotSpeed = -1.4;

double degrees(double radians)
{
    return radians * 180.0 / kPi;
}

QPointF onCircle(const QPointF &centre, double radius, double angle)
{
    return centre + radius * QPointF(std::cos(angle), std::sin(angle));
}

// Qt measures angles counter-clockwise on screen, while the orbit's angles
// grow clockwise; a conical gradient also runs counter-clockwise. So the arc's
// gradient starts at its leading end and runs back over the arc to its tail.
QConicalGradient arcGradient(const QPointF &centre, double theta)
{
    const double lead = theta + kArcSweep;
    QConicalGradient gradient(centre, -degrees(lead));
    const QColor head = replaceAlpha(accent::purple, 0.85);
    const QColor tail = replaceAlpha(accent::violet, 0.0);
    const double tailStop = kArcSweep / (2 * kPi);
    // Past either end the end colours hold; the switch between them lies
    // opposite the arc, where nothing is drawn.
    const double opposite = (tailStop + 1.0) / 2.0;
    gradient.setColorAt(0.0, head);
    gradient.setColorAt(tailStop, tail);
    gradient.setColorAt(opposite, tail);
    gradient.setColorAt(std::nextafter(opposite, 1.0), head);
    gradient.setColorAt(1.0, head);
    return gradient;
}

} // namespace

_OrbitPainter::_OrbitPainter(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void _OrbitPainter::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    update();
}

double _OrbitPainter::snappedToPixel(double progress, double side, qreal devicePixelRatio)
{
    const double ringLength = 2 * kPi * kRadiusOfSide * side * devicePixelRatio;
    const double steps = std::max(1.0, std::ceil(ringLength));
    return std::floor(progress * steps) / steps;
}

void _OrbitPainter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, size(), m_progress);
}

void _OrbitPainter::paint(QPainter &painter, const QSizeF &size, double progress)
{
    const double side = size.width();
    const QPointF centre(side / 2.0, side / 2.0);
    const double radius = kRadiusOfSide * side;
    // Progress is the phase of one turn: 1 is a whole turn, the same as 0.
    // (The inner dot turns 1.4 times per turn, so without this it would sit
    // elsewhere at 1 than at 0.)
    const double phase = progress - std::floor(progress);
    const double theta = 2 * kPi * phase;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(replaceAlpha(accent::violet, 0.12), 1.0));
    painter.drawEllipse(centre, radius, radius);

    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    painter.setPen(QPen(QBrush(arcGradient(centre, theta)), 2.4, Qt::SolidLine, Qt::RoundCap));
    // drawArc takes sixteenths of a degree, counter-clockwise.
    painter.drawArc(circle, int(std::lround(-degrees(theta) * 16)), int(std::lround(-degrees(kArcSweep) * 16)));

    painter.setPen(Qt::NoPen);
    painter.setBrush(replaceAlpha(accent::lightViolet, 0.9));
    for (int k = 0; k < 3; ++k)
        painter.drawEllipse(onCircle(centre, radius, theta + 2 * kPi * k / 3), kSatelliteRadius, kSatelliteRadius);

    const double phi = kInnerDotSpeed * theta + kPi / 4;
    painter.setBrush(replaceAlpha(accent::purple, 0.7));
    painter.drawEllipse(onCircle(centre, kInnerOrbitOfRadius * radius, phi), kInnerDotRadius, kInnerDotRadius);

    painter.restore();
}

} // namespace morva
