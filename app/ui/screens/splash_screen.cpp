/*
 * Plays a one-shot entrance over the brand mark, the beams and the loading dots. Each animation
 * step reaches applyEntrance(), which turns the single progress value into opacity, scale and beam
 * progress. syncMotion() decides whether the beams and the effect exist; it runs at the start,
 * when the entrance finishes and when the reduced-motion setting changes, and it ends in
 * applyEntrance() so that new parts pick up the current progress. layOut() places the children by
 * hand.
 */
#include "ui/screens/splash_screen.h"

#include "ui/animation/animation.h"
#include "ui/animation/fade_scale_effect.h"
#include "ui/animation/motion.h"
#include "ui/controls/animated_brand_mark.h"
#include "ui/controls/launch_beams_painter.h"
#include "ui/controls/loading_dots.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/theme_context.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>

#include <chrono>

namespace morva {

namespace {

constexpr std::chrono::milliseconds kEntrance{1300};
constexpr double kScaleFrom = 0.82;

} // namespace

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent)
    , m_entrance(new Animation(kEntrance, Animation::Repeat::Once, this))
    , m_fade(0.18, 0.8, curves::easeOut())
    , m_scale(0.18, 1.0, curves::easeOutCubic())
    , m_mark(new AnimatedBrandMark(kMarkSize, this))
    , m_dots(new LoadingDots(this))
{
    // Qt no longer clears the background first, so paintEvent() has to fill the whole exposed
    // area.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // The entrance also fades the dots in, which reduced motion keeps; the
    // beams and the mark's fade and growth go with reduced motion.
    m_entrance->setRunsUnderReducedMotion(true);
    connect(m_entrance, &Animation::valueChanged, this, &SplashScreen::applyEntrance);
    connect(m_entrance, &Animation::finished, this, &SplashScreen::syncMotion);
    connect(&motion(this), &Motion::reducedChanged, this, &SplashScreen::syncMotion);
    // Started before syncMotion(), which creates the beams and the effect only if the animation is
    // already running.
    m_entrance->start();
    syncMotion();
    layOut();
}

double SplashScreen::entrance() const
{
    return m_entrance->value();
}

double SplashScreen::fade() const
{
    return m_fade.map(m_entrance->value());
}

double SplashScreen::scale() const
{
    // Maps the interval's 0 to 1 onto 0.82 to 1.0: a mapped value of 0.5 gives 0.82 + 0.18 * 0.5 =
    // 0.91.
    return kScaleFrom + (1.0 - kScaleFrom) * m_scale.map(m_entrance->value());
}

void SplashScreen::syncMotion()
{
    // The beams and the entrance effect exist only while the entrance runs
    // in full motion; once it is over they would draw nothing different.
    const bool moving = m_entrance->isRunning() && !motion(this).reduced();

    if (!moving && m_beams != nullptr) {
        delete m_beams;
        m_beams = nullptr;
    }
    if (!moving && m_effect != nullptr) {
        m_mark->setGraphicsEffect(nullptr); // deletes the effect
        m_effect = nullptr;
    }
    if (moving && m_beams == nullptr) {
        m_beams = new LaunchBeamsPainter(this);
        m_beams->setGeometry(rect());
        // A new child is stacked on top, so the beams are moved beneath the mark and the dots. The
        // show() is needed because a child added to a visible parent stays hidden.
        m_beams->lower();
        m_beams->show();
    }
    if (moving && m_effect == nullptr) {
        m_effect = new FadeScaleEffect(m_mark);
        m_mark->setGraphicsEffect(m_effect);
    }
    applyEntrance();
}

void SplashScreen::applyEntrance()
{
    const double value = m_entrance->value();
    if (m_beams != nullptr)
        m_beams->setProgress(value);
    if (m_effect != nullptr) {
        m_effect->setOpacity(fade());
        m_effect->setScale(scale());
    }
    // Outside the null checks, so the dots fade in even when the beams and the effect do not
    // exist.
    m_dots->setOpacity(fade());
}

void SplashScreen::layOut()
{
    if (m_beams != nullptr)
        m_beams->setGeometry(rect());
    m_mark->move((width() - m_mark->width()) / 2, (height() - m_mark->height()) / 2);
    // The gap is measured from the bottom edge: with a height of 800 and dots 12 high, y is 800 -
    // 68 - 12 = 720.
    m_dots->move((width() - m_dots->width()) / 2, height() - kDotsBottomGap - m_dots->height());
}

void SplashScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void SplashScreen::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), appTheme(this)->colorScheme().pageBackground);
}

} // namespace morva
