#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

namespace morva {

class Animation;

// Advances every running animation from one timer. The timer runs only while
// at least one animation is running and not paused, so an idle or hidden
// interface wakes nobody up; and it wakes at most once a frame and only when
// some animation's value is due to change (see Animation::setSteps).
//
// The clock is injectable: tests pass their own and call tick() after moving
// it, instead of waiting for real time to pass.
class AnimationTicker : public QObject {
    Q_OBJECT

public:
    // Milliseconds on a monotonic scale; only differences are used.
    using Clock = std::function<qint64()>;

    static constexpr int kFrameIntervalMs = 16;

    // Without a clock, a steady clock of the process is used.
    explicit AnimationTicker(Clock clock = {}, QObject *parent = nullptr);

    qint64 now() const;
    bool isTicking() const;
    // How long the ticker waits, from its last tick or the last animation it
    // took on, before it ticks next (meaningful while ticking).
    int plannedWaitMs() const { return m_timer.interval(); }
    int runningCount() const;

    // Brings every running animation to now(). Called by the timer.
    void tick();

private:
    friend class Animation;
    void attach(Animation *animation);
    void detach(Animation *animation);
    void planNextTick(qint64 now);

    Clock m_clock;
    QTimer m_timer;
    std::vector<QPointer<Animation>> m_running;
};

} // namespace morva
