#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>

class QWidget;

namespace morva {

class AnimationTicker;
class WidgetActivity;

// A value that runs linearly from 0 to 1 over a duration, once or over and
// over. It advances only while its owner widget can be seen: while the owner
// or its window is hidden or minimised the animation holds its value and its
// time, and it carries on from there when the owner is shown again.
//
// The animation belongs to its owner and goes away with it.
class Animation : public QObject {
    Q_OBJECT

public:
    enum class Repeat { Once, Forever };

    // A null ticker means the application's shared one.
    Animation(std::chrono::milliseconds duration, Repeat repeat, QWidget *owner,
              AnimationTicker *ticker = nullptr);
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

    double value() const { return m_value; }
    // Started and neither finished nor stopped; it may be paused.
    bool isRunning() const { return m_running; }
    // Running and its owner can be seen, so the ticker advances it.
    bool isAdvancing() const;
    std::chrono::milliseconds duration() const { return m_duration; }

signals:
    void valueChanged(double value);
    void finished();

private:
    friend class AnimationTicker;
    void step(qint64 now);
    void updateAttachment();
    qint64 elapsedAt(qint64 now) const;
    // Where `intoRun` milliseconds into a run stand, in steps when there are any.
    double fraction(qint64 intoRun) const;
    // When the value changes next, on the ticker's clock; `now` when it moves
    // on every frame.
    qint64 nextChangeAt(qint64 now) const;

    const std::chrono::milliseconds m_duration;
    const Repeat m_repeat;
    QPointer<AnimationTicker> m_ticker;
    WidgetActivity *m_activity = nullptr;

    bool m_running = false;
    bool m_attached = false;
    // Time run before the current stretch, and where that stretch began.
    qint64 m_elapsedBefore = 0;
    qint64 m_stretchStart = 0;
    double m_value = 0.0;
    int m_steps = 0;
};

} // namespace morva
