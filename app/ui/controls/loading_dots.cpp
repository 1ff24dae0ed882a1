/*
 * Paints a row of dots whose opacity pulses in a wave. One endlessly repeating animation supplies
 * the phase and triggers the repaints, and dotAlpha turns phase and index into the alpha of a
 * single dot. The row's own opacity multiplies on top.
 */
#include "ui/controls/loading_dots.h"

#include "ui/animation/animation.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/control_metrics.h"

#include <QPainter>

#include <chrono>
#include <cmath>
#include <numbers>

namespace morva {

namespace {

const LoadingDotsMetrics &sizes()
{
    return controlMetrics().loadingDots;
}

constexpr std::chrono::milliseconds kPulse{1200};
constexpr double kDotLag = 0.18;
constexpr double kDimAlpha = 0.25;

} // namespace

LoadingDots::LoadingDots(QWidget *parent)
    : QWidget(parent)
    , m_c(new Animation(kPulse, Animation::Repeat::Forever, this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    connect(m_c, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    // A pulse of opacity, in place: nothing that reduced motion leaves out.
    m_c->setRunsUnderReducedMotion(true);
    m_c->start();
}

QSize LoadingDots::sizeHint() const
{
    // Each dot owns a slot of its size plus a margin on both sides; paintEvent places the dots by
    // the same slots.
    return QSize(sizes().dotCount * (sizes().dotSize + 2 * sizes().dotMargin), sizes().dotSize);
}

void LoadingDots::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

double LoadingDots::phase() const
{
    return m_c->value();
}

double LoadingDots::dotAlpha(int index, double phase)
{
    const double shifted = phase + kDotLag * index;
    // Keeps the fraction only, so a shifted phase past 1 starts the next pulse.
    const double frac = shifted - std::floor(shifted);
    // Runs from 0.25 at fraction 0 to 1 at 0.5 and back. Dot 2 peaks at phase 0.14 (0.14 + 0.36 =
    // 0.5) and dot 0 at 0.5, so the wave runs leftwards.
    return kDimAlpha + (1.0 - kDimAlpha) * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * frac));
}

void LoadingDots::paintEvent(QPaintEvent *)
{
    if (m_opacity <= 0.0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    painter.setPen(Qt::NoPen);
    const double phase = m_c->value();
    for (int i = 0; i < sizes().dotCount; ++i) {
        QColor colour = accent::violet;
        colour.setAlphaF(float(dotAlpha(i, phase)));
        painter.setBrush(colour);
        const double left = i * (sizes().dotSize + 2 * sizes().dotMargin) + sizes().dotMargin;
        painter.drawEllipse(QRectF(left, 0, sizes().dotSize, sizes().dotSize));
    }
}

} // namespace morva
