#include "ui/animation/animation_ticker.h"

#include "ui/animation/animation.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>

namespace morva {

namespace {

AnimationTicker::Clock steadyClock()
{
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    return [started] { return started->elapsed(); };
}

} // namespace

AnimationTicker::AnimationTicker(Clock clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock ? std::move(clock) : steadyClock())
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kFrameIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &AnimationTicker::tick);
}

AnimationTicker &AnimationTicker::shared()
{
    static QPointer<AnimationTicker> instance;
    if (!instance)
        instance = new AnimationTicker({}, QCoreApplication::instance());
    return *instance;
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
    return int(std::count_if(m_running.begin(), m_running.end(),
                             [](const QPointer<Animation> &a) { return !a.isNull(); }));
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
    if (m_running.empty())
        m_timer.stop();
}

void AnimationTicker::attach(Animation *animation)
{
    if (std::find(m_running.begin(), m_running.end(), animation) == m_running.end())
        m_running.emplace_back(animation);
    if (!m_timer.isActive())
        m_timer.start();
}

void AnimationTicker::detach(Animation *animation)
{
    std::erase_if(m_running, [animation](const QPointer<Animation> &a) {
        return a.isNull() || a.data() == animation;
    });
    if (m_running.empty())
        m_timer.stop();
}

} // namespace morva
