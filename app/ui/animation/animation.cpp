/*
 * Turns ticker time into a value between 0 and 1. start(), stop(), a change of the owner's
 * visibility and a change of reduced motion all lead to updateAttachment(), which attaches the
 * animation to the ticker or detaches it. While attached, the ticker calls step() with its clock's
 * time and asks nextChangeAt() when to wake next. Run time is kept in two parts, the sum of
 * earlier stretches and the start of the current one, so a pause costs no progress.
 */
#include "ui/animation/animation.h"

#include "ui/animation/animation_ticker.h"
#include "ui/animation/motion.h"
#include "ui/animation/widget_activity.h"

#include <QWidget>

#include <algorithm>

namespace morva {

// The floor of 1 ms keeps fraction(), step() and nextChangeAt() from dividing by zero.
Animation::Animation(std::chrono::milliseconds duration, Repeat repeat, QWidget *owner)
    : QObject(owner)
    , m_duration(std::max(duration, std::chrono::milliseconds(1)))
    , m_repeat(repeat)
    , m_owner(owner)
{
    if (owner != nullptr) {
        m_activity = new WidgetActivity(owner);
        m_activity->setParent(this);
        connect(m_activity, &WidgetActivity::activeChanged, this, &Animation::updateAttachment);
    }
}

Animation::Animation(std::chrono::milliseconds duration, Repeat repeat, Motion &motion, QObject *parent)
    : QObject(parent)
    , m_duration(std::max(duration, std::chrono::milliseconds(1)))
    , m_repeat(repeat)
    , m_owner(nullptr)
    , m_motion(&motion)
{
}

Animation::~Animation()
{
    // The ticker may have gone first; its QPointer is null then and there is nothing to leave.
    if (m_attached && m_ticker)
        m_ticker->detach(this);
}

void Animation::findMotion()
{
    Motion *found = m_owner != nullptr ? &motion(m_owner) : m_motion.data();
    if (found == nullptr)
        found = &Motion::application();
    if (found == m_motion && m_ticker)
        return;
    disconnect(m_reducedConnection);
    m_motion = found;
    m_ticker = &found->ticker();
    m_reducedConnection = connect(found, &Motion::reducedChanged, this, &Animation::updateAttachment);
}

bool Animation::held() const
{
    return !m_runsUnderReducedMotion && m_motion && m_motion->reduced();
}

void Animation::setSteps(int steps)
{
    m_steps = std::max(steps, 0);
}

void Animation::start()
{
    // An attached animation keeps its ticker, since m_stretchStart is a reading of that ticker's
    // clock.
    if (!m_attached)
        findMotion();
    m_running = true;
    m_elapsedBefore = 0;
    m_stretchStart = m_ticker->now();
    if (m_value != 0.0) {
        m_value = 0.0;
        emit valueChanged(m_value);
    }
    updateAttachment();
}

void Animation::stop()
{
    m_running = false;
    updateAttachment();
}

bool Animation::isAdvancing() const
{
    return m_running && !held() && (m_activity == nullptr || m_activity->isActive());
}

bool Animation::isStill() const
{
    return m_running && m_repeat == Repeat::Forever && held();
}

qint64 Animation::elapsedAt(qint64 now) const
{
    return m_elapsedBefore + (m_attached ? std::max<qint64>(0, now - m_stretchStart) : 0);
}

double Animation::fraction(qint64 intoRun) const
{
    const qint64 duration = m_duration.count();
    if (m_steps == 0)
        return double(intoRun) / double(duration);
    // Integer division drops the unfinished part of a step: with 3 steps over 1000 ms, 400 ms
    // gives 1200 / 1000 = 1, so the value is 1/3.
    return double(intoRun * m_steps / duration) / double(m_steps);
}

qint64 Animation::nextChangeAt(qint64 now) const
{
    if (m_steps == 0)
        return now;
    const qint64 duration = m_duration.count();
    const qint64 elapsed = elapsedAt(now);
    const qint64 run = m_repeat == Repeat::Forever ? elapsed / duration * duration : 0;
    const qint64 intoRun = elapsed - run;
    if (m_repeat == Repeat::Once && intoRun >= duration)
        return now;
    // The first millisecond at which the part after the current one begins.
    const qint64 nextStep = intoRun * m_steps / duration + 1;
    // Rounded up, so that fraction() has already moved on at that time: for 3 steps over 1000 ms
    // with 400 ms run, nextStep is 2 and nextStart is (2000 + 2) / 3 = 667, a wait of 267 ms. At
    // 666 ms the value would still be 1/3.
    const qint64 nextStart = (nextStep * duration + m_steps - 1) / m_steps;
    return now + (run + nextStart - elapsed);
}

void Animation::updateAttachment()
{
    if (!m_attached)
        findMotion();
    if (m_running && held()) {
        // Reduced motion: the end at once, or stillness at the start.
        if (m_repeat == Repeat::Once) {
            finish();
            return;
        }
        if (m_attached) {
            m_attached = false;
            m_ticker->detach(this);
        }
        m_elapsedBefore = 0;
        m_value = 0.0;
        // Once on holding still, also when the value was 0 already: the
        // owner may paint stillness differently.
        if (!m_stillReported) {
            m_stillReported = true;
            emit valueChanged(m_value);
        }
        return;
    }
    m_stillReported = false;
    const bool advance = isAdvancing();
    if (advance == m_attached)
        return;
    const qint64 now = m_ticker->now();
    if (advance) {
        // Both fields are set before attach(), which calls nextChangeAt() and through it
        // elapsedAt().
        m_stretchStart = now;
        m_attached = true;
        m_ticker->attach(this);
        return;
    }
    // Must come before m_attached is cleared: elapsedAt() counts the current stretch only while
    // attached.
    m_elapsedBefore = elapsedAt(now);
    m_attached = false;
    m_ticker->detach(this);
}

void Animation::finish()
{
    m_running = false;
    if (m_attached) {
        m_attached = false;
        m_ticker->detach(this);
    }
    if (m_value != 1.0) {
        m_value = 1.0;
        emit valueChanged(m_value);
    }
    emit finished();
}

void Animation::step(qint64 now)
{
    // tick() walks a copy of its list, so an animation detached by an earlier step of the same
    // tick still gets here.
    if (!m_attached)
        return;
    const qint64 elapsed = elapsedAt(now);
    const qint64 duration = m_duration.count();
    double value = 0.0;
    bool done = false;
    if (m_repeat == Repeat::Forever) {
        value = fraction(elapsed % duration);
    } else if (elapsed >= duration) {
        value = 1.0;
        done = true;
    } else {
        value = fraction(elapsed);
    }

    // Detached before the signals go out, so that a slot may call start() and attach afresh.
    if (done) {
        m_running = false;
        updateAttachment();
    }
    if (value != m_value) {
        m_value = value;
        emit valueChanged(value);
    }
    if (done)
        emit finished();
}

} // namespace morva
