/*
 * Drives the attached animations from a single-shot timer that is planned anew after each tick.
 * Animations join and leave through attach() and detach(); tick() steps them with one common time,
 * drops deleted ones and lets planNextTick() wait for the earliest change. With nothing attached
 * the timer stops.
 */
#include "ui/animation/animation_ticker.h"

#include "ui/animation/animation.h"

#include <QElapsedTimer>

#include <algorithm>
#include <limits>

namespace morva {

namespace {

AnimationTicker::Clock steadyClock()
{
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    // The lambda holds the timer by shared pointer, so copies of the clock count from the same
    // start.
    return [started] { return started->elapsed(); };
}

} // namespace

AnimationTicker::AnimationTicker(Clock clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock ? std::move(clock) : steadyClock())
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AnimationTicker::tick);
}

qint64 AnimationTicker::now() const
{
    return m_clock();
}

bool AnimationTicker::isTicking() const
{
    return m_timer.isActive();
}

int AnimationTicker::runningCount() const
{
    return int(
        std::count_if(m_running.begin(), m_running.end(), [](const QPointer<Animation> &a) { return !a.isNull(); }));
}

void AnimationTicker::tick()
{
    const qint64 time = now();
    // A step may start, stop or delete animations; work on a copy.
    const auto running = m_running;
    for (const QPointer<Animation> &animation : running) {
        if (animation)
            animation->step(time);
    }
    std::erase_if(m_running, [](const QPointer<Animation> &a) { return a.isNull(); });
    planNextTick(time);
}

void AnimationTicker::planNextTick(qint64 now)
{
    if (m_running.empty()) {
        m_timer.stop();
        return;
    }
    qint64 due = std::numeric_limits<qint64>::max();
    for (const QPointer<Animation> &animation : m_running) {
        if (animation)
            due = std::min(due, animation->nextChangeAt(now));
    }
    // At least a frame, at most what an int holds: an animation that moves on every frame is due
    // now and gives 16 ms, a stepped one due in 267 ms gives 267.
    m_timer.start(int(std::clamp<qint64>(due - now, kFrameIntervalMs, std::numeric_limits<int>::max())));
}

void AnimationTicker::attach(Animation *animation)
{
    if (std::find(m_running.begin(), m_running.end(), animation) == m_running.end())
        m_running.emplace_back(animation);
    // A frame already planned within the new animation's first step stays.
    const qint64 time = now();
    const qint64 wait = std::max<qint64>(animation->nextChangeAt(time) - time, kFrameIntervalMs);
    if (!m_timer.isActive() || m_timer.remainingTime() > wait)
        planNextTick(time);
}

void AnimationTicker::detach(Animation *animation)
{
    std::erase_if(m_running, [animation](const QPointer<Animation> &a) { return a.isNull() || a.data() == animation; });
    // With others left the planned tick stands; if it comes before a stepped animation is due,
    // that value is unchanged and nothing is emitted.
    if (m_running.empty())
        m_timer.stop();
}

} // namespace morva
