#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>

class QWidget;

namespace morva {

class AnimationTicker;
class Motion;
class WidgetActivity;

// A value that runs linearly from 0 to 1 over a duration, once or over and
// over. It advances only while its owner widget can be seen: while the owner
// or its window is hidden or minimised the animation holds its value and its
// time, and it carries on from there when the owner is shown again.
//
// The ticker is the one of the owner's Motion (see motion.h), found when the
// animation starts or resumes. Reduced motion is decided here, once for every
// animation: while the Motion asks for it, a run-once animation jumps to its
// end as it starts, and a repeating one holds still at 0 (isStill()). An
// animation that moves nothing, changing only colour or opacity in place, may
// opt out.
//
// The animation belongs to its owner and goes away with it.
class Animation : public QObject {
    Q_OBJECT

public:
    enum class Repeat { Once, Forever };

    Animation(std::chrono::milliseconds duration, Repeat repeat, QWidget *owner);
    // Without an owner: always advancing, on the ticker of `motion`.
    Animation(std::chrono::milliseconds duration, Repeat repeat, Motion &motion, QObject *parent);
    ~Animation() override;

    // Runs from 0, also when already running or finished.
    void start();
    // Holds the current value; start() runs it again from 0.
    void stop();

    // Splits each run into `steps` equal parts: the value moves from one part's
    // start to the next and the ticker wakes only when the next one is due. For
    // a motion that the eye sees in steps anyway (a pixel of travel, a level of
    // opacity); 0, the default, moves the value on every frame.
    void setSteps(int steps);
    int steps() const { return m_steps; }

    // A change of colour or opacity in place, which reduced motion does not
    // ask to leave out.
    void setRunsUnderReducedMotion(bool runs) { m_runsUnderReducedMotion = runs; }

    double value() const { return m_value; }
    // Started and neither finished nor stopped; it may be paused.
    bool isRunning() const { return m_running; }
    // Running and its owner can be seen, so the ticker advances it.
    bool isAdvancing() const;
    // Running, repeating, and held at 0 because of reduced motion.
    bool isStill() const;
    std::chrono::milliseconds duration() const { return m_duration; }

signals:
    void valueChanged(double value);
    void finished();

private:
    friend class AnimationTicker;
    void step(qint64 now);
    void updateAttachment();
    // Follows the owner's Motion while detached (the owner may have been
    // moved under another root since).
    void findMotion();
    bool held() const;
    void finish();
    qint64 elapsedAt(qint64 now) const;
    // Where `intoRun` milliseconds into a run stand, in steps when there are any.
    double fraction(qint64 intoRun) const;
    // When the value changes next, on the ticker's clock; `now` when it moves
    // on every frame.
    qint64 nextChangeAt(qint64 now) const;

    const std::chrono::milliseconds m_duration;
    const Repeat m_repeat;
    QWidget *const m_owner;
    QPointer<Motion> m_motion;
    QPointer<AnimationTicker> m_ticker;
    QMetaObject::Connection m_reducedConnection;
    WidgetActivity *m_activity = nullptr;
    bool m_runsUnderReducedMotion = false;
    bool m_stillReported = false;

    bool m_running = false;
    bool m_attached = false;
    // Time run before the current stretch, and where that stretch began.
    qint64 m_elapsedBefore = 0;
    qint64 m_stretchStart = 0;
    double m_value = 0.0;
    int m_steps = 0;
};

} // namespace morva
