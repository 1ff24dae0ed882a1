/*
 * Draws a small round spinner over its parent and shows it only while there is a pull or a spin to
 * display. The pull value and the spinning flag together decide visibility, so both setters end in
 * the same sync step. While spinning, the looping animation schedules the repaints and its value
 * turns the arc.
 */
#include "ui/screens/account/refresh_indicator.h"

#include "ui/animation/animation.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/theme_context.h"

#include <QPainter>

#include <chrono>

namespace morva {

namespace {

constexpr std::chrono::milliseconds kTurn{1000};
constexpr double kArcInset = 10;
constexpr double kFullArcDegrees = 270;

} // namespace

RefreshIndicator::RefreshIndicator(QWidget *parent)
    : QWidget(parent)
    , m_turn(new Animation(kTurn, Animation::Repeat::Forever, this))
{
    setFixedSize(kSize, kSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_turn, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    hide();
}

void RefreshIndicator::setPull(double progress)
{
    m_pull = qBound(0.0, progress, 1.0);
    syncVisibility();
    update();
}

void RefreshIndicator::startSpinning()
{
    m_spinning = true;
    m_pull = 1;
    syncVisibility();
    m_turn->start();
    update();
}

void RefreshIndicator::stopSpinning()
{
    m_spinning = false;
    m_turn->stop();
    m_pull = 0;
    syncVisibility();
}

void RefreshIndicator::syncVisibility()
{
    // Visibility must be settled first: under a hidden parent the widget stays invisible, and
    // raising is skipped.
    setVisible(m_spinning || m_pull > 0);
    if (isVisible())
        raise();
}

void RefreshIndicator::paintEvent(QPaintEvent *)
{
    const AppColors palette = colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setPen(QPen(palette.border, 1));
    painter.setBrush(palette.surface);
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));

    const double sweep = m_spinning ? kFullArcDegrees : kFullArcDegrees * m_pull;
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so 90
    // is the top and a negative sweep runs clockwise. A pull of 0.5 sweeps 135 degrees, passed as
    // -2160.
    const double start = 90 - (m_spinning ? 360 * m_turn->value() : 0);
    QPen arc(accent::violet, kStroke);
    arc.setCapStyle(Qt::FlatCap);
    painter.setPen(arc);
    painter.setBrush(Qt::NoBrush);
    const QRectF ring = QRectF(rect()).adjusted(kArcInset, kArcInset, -kArcInset, -kArcInset);
    painter.drawArc(ring, int(start * 16), int(-sweep * 16));
}

} // namespace morva
