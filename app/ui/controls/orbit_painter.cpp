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
constexpr double kArcPen = 2.4;
// The satellites (discs 5 px across) travel 33 to 55 px a second. Moved on
// 2.5 px a step, half their width, 13 to 22 frames a second, they glide to
// the eye as they do a pixel at a time (antialiasing places them between
// pixels), at well under half the frames.
constexpr double kPixelsPerStep = 2.5;
// Room around a moving part for its soft edge and for drawArc's whole
// sixteenths of a degree.
constexpr double kSoftEdge = 2.0;
// The arc's share of a frame's dirty area is this many boxes along it rather
// than one box around the whole arc and the still middle it encloses.
constexpr int kArcPieces = 4;
// A move longer than this (a restart) dirties the two pictures apart.
constexpr double kLongestSweep = 0.05;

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

// Where the orbit's parts are at one point of the turn.
struct Placement {
    QPointF centre;
    double radius;
    double theta; // where the arc starts; angles grow clockwise on screen
    double phi;   // where the inner dot is

    Placement(const QSizeF &size, double progress)
        : centre(size.width() / 2.0, size.width() / 2.0)
        , radius(kRadiusOfSide * size.width())
    {
        // Progress is the phase of one turn: 1 is a whole turn, the same as 0.
        // (The inner dot turns 1.4 times per turn, so without this it would
        // sit elsewhere at 1 than at 0.)
        const double phase = progress - std::floor(progress);
        theta = 2 * kPi * phase;
        phi = kInnerDotSpeed * theta + kPi / 4;
    }

    QPointF satellite(int k) const { return onCircle(centre, radius, theta + 2 * kPi * k / 3); }
    QPointF innerDot() const { return onCircle(centre, kInnerOrbitOfRadius * radius, phi); }
};

QRect around(const QPointF &point, double reach)
{
    return QRectF(point - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach)).toAlignedRect();
}

// The box around the path of a point that moves along a circle of `radius`
// from `from` to `to`, through at most an angle of `turn`, grown by `reach`.
QRect sweptBox(const QPointF &from, const QPointF &to, double radius, double turn, double reach)
{
    const double bulge = radius * (1.0 - std::cos(turn / 2.0));
    const double grow = reach + bulge;
    return QRectF(from, to).normalized().adjusted(-grow, -grow, grow, grow).toAlignedRect();
}

void paintRing(QPainter &painter, const Placement &at)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(replaceAlpha(accent::violet, 0.12), 1.0));
    painter.drawEllipse(at.centre, at.radius, at.radius);
}

void paintMovingParts(QPainter &painter, const Placement &at)
{
    const QRectF circle(at.centre.x() - at.radius, at.centre.y() - at.radius, 2 * at.radius, 2 * at.radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(arcGradient(at.centre, at.theta)), kArcPen, Qt::SolidLine, Qt::RoundCap));
    // drawArc takes sixteenths of a degree, counter-clockwise.
    painter.drawArc(circle, int(std::lround(-degrees(at.theta) * 16)), int(std::lround(-degrees(kArcSweep) * 16)));

    painter.setPen(Qt::NoPen);
    painter.setBrush(replaceAlpha(accent::lightViolet, 0.9));
    for (int k = 0; k < 3; ++k)
        painter.drawEllipse(at.satellite(k), kSatelliteRadius, kSatelliteRadius);

    painter.setBrush(replaceAlpha(accent::purple, 0.7));
    painter.drawEllipse(at.innerDot(), kInnerDotRadius, kInnerDotRadius);
}

} // namespace

OrbitPainter::OrbitPainter(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OrbitPainter::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    const double from = m_progress;
    m_progress = progress;
    update(movingRegion(size(), from, progress));
}

int OrbitPainter::stepsPerTurn(double side, qreal devicePixelRatio)
{
    const double ringLength = 2 * kPi * kRadiusOfSide * side * devicePixelRatio;
    return int(std::max(1.0, std::ceil(ringLength / kPixelsPerStep)));
}

QRegion OrbitPainter::movingRegion(const QSizeF &size, double from, double to)
{
    double sweep = to - from;
    sweep -= std::floor(sweep);
    if (sweep > kLongestSweep)
        return movingRegion(size, from, from) | movingRegion(size, to, to);

    const Placement start(size, from);
    const Placement end(size, to);
    const double turn = 2 * kPi * sweep;
    QRegion region;
    // The arc, from where its tail was to where its head is now.
    const double arcTurn = (turn + kArcSweep) / kArcPieces;
    for (int i = 0; i < kArcPieces; ++i) {
        const double a = start.theta + arcTurn * i;
        region += sweptBox(onCircle(start.centre, start.radius, a), onCircle(start.centre, start.radius, a + arcTurn),
                           start.radius, arcTurn, kArcPen / 2.0 + kSoftEdge);
    }
    for (int k = 0; k < 3; ++k)
        region += sweptBox(start.satellite(k), end.satellite(k), start.radius, turn, kSatelliteRadius + kSoftEdge);
    // The inner dot jumps where a turn ends (it turns 1.4 times a turn): a box
    // at each end rather than one over the chord between.
    region += around(start.innerDot(), kInnerDotRadius + kSoftEdge);
    region += around(end.innerDot(), kInnerDotRadius + kSoftEdge);
    return region;
}

const QPixmap &OrbitPainter::ring()
{
    // The faint ring never moves: drawn once for the size and the screen.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    if (!m_ring.isNull() && m_ring.size() == pixels)
        return m_ring;
    m_ring = QPixmap(pixels);
    m_ring.setDevicePixelRatio(ratio);
    m_ring.fill(Qt::transparent);
    QPainter painter(&m_ring);
    painter.setRenderHint(QPainter::Antialiasing);
    paintRing(painter, Placement(size(), 0.0));
    return m_ring;
}

void OrbitPainter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, ring());
    painter.setRenderHint(QPainter::Antialiasing);
    paintMovingParts(painter, Placement(size(), m_progress));
}

void OrbitPainter::paint(QPainter &painter, const QSizeF &size, double progress)
{
    const Placement at(size, progress);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintRing(painter, at);
    paintMovingParts(painter, at);
    painter.restore();
}

} // namespace morva
