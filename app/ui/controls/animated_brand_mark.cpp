/*
 * Keeps the brand mark centred in a fixed square while an orbit turns around it. An endless
 * 16-second animation drives the turn: a new value first settles whether the orbit widget should
 * exist, then moves it. The same check runs at construction and on show, so m_orbit can be null
 * and is tested before use.
 */
#include "ui/controls/animated_brand_mark.h"

#include "ui/animation/animation.h"
#include "ui/controls/brand_mark.h"
#include "ui/controls/orbit_painter.h"
#include "ui/theme/control_metrics.h"

#include <chrono>
#include <cmath>

namespace morva {

namespace {

constexpr std::chrono::seconds kTurn{16};

} // namespace

AnimatedBrandMark::AnimatedBrandMark(int size, QWidget *parent)
    : QWidget(parent)
    , m_size(std::max(size, 0))
    , m_c(new Animation(kTurn, Animation::Repeat::Forever, this))
    , m_mark(new BrandMark(m_size, this))
{
    const int side = sideFor(m_size);
    setFixedSize(side, side);
    setAccessibleName(QStringLiteral("MorvaVPN"));
    // With sides of 2.05 and 1.55 times the size, size 100 gives a square of 205, a mark of 155
    // and an inset of 25.
    const int inset = (side - m_mark->width()) / 2;
    m_mark->move(inset, inset);

    connect(m_c, &Animation::valueChanged, this, [this](double value) {
        syncOrbit();
        if (m_orbit != nullptr)
            m_orbit->setProgress(value);
    });
    m_c->setSteps(OrbitPainter::stepsPerTurn(side, devicePixelRatioF()));
    m_c->start();
    syncOrbit();
}

int AnimatedBrandMark::sideFor(int size)
{
    return int(std::lround(controlMetrics().animatedBrandMark.sideOfSize * size));
}

double AnimatedBrandMark::orbitProgress() const
{
    return m_c->value();
}

void AnimatedBrandMark::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The screen, and with it the pixel density, is known once shown.
    m_c->setSteps(OrbitPainter::stepsPerTurn(width(), devicePixelRatioF()));
    syncOrbit();
}

void AnimatedBrandMark::syncOrbit()
{
    const bool still = m_c->isStill();
    if (still && m_orbit != nullptr) {
        delete m_orbit;
        m_orbit = nullptr;
        return;
    }
    if (!still && m_orbit == nullptr) {
        // The orbit may join mid-turn, so it takes the current value. It goes below the mark, and
        // needs show() because Qt leaves a child added to a visible parent hidden.
        m_orbit = new OrbitPainter(this);
        m_orbit->setGeometry(rect());
        m_orbit->setProgress(m_c->value());
        m_orbit->lower();
        m_orbit->show();
    }
}

} // namespace morva
