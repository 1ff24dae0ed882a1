#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;

namespace morva {

class AnimationTicker;
class Scheduler;

// What the interface below a root moves and waits with: the ticker (and its
// clock) that advances every animation, the timers of delayed work, and
// whether the platform asks for reduced motion. The application root carries
// one; widgets find it through their ancestors the way they find the theme,
// so tests put a hand-driven ticker and scheduler over a screen by setting a
// Motion on its host.
class Motion : public QObject {
    Q_OBJECT

public:
    // A null ticker means a ticker on the steady clock, a null scheduler the
    // event loop's timers. Both must outlive the Motion.
    explicit Motion(AnimationTicker *ticker = nullptr, Scheduler *scheduler = nullptr, QObject *parent = nullptr);
    ~Motion() override;

    // The one used below no root that carries its own.
    static Motion &application();

    AnimationTicker &ticker() const { return *m_ticker; }
    Scheduler &scheduler() const { return *m_scheduler; }
    // The ticker's clock, in milliseconds; only differences mean anything.
    qint64 now() const;

    bool reduced() const { return m_reduced; }
    void setReduced(bool reduced);

signals:
    void reducedChanged(bool reduced);

private:
    std::unique_ptr<AnimationTicker> m_ownTicker;
    std::unique_ptr<Scheduler> m_ownScheduler;
    AnimationTicker *m_ticker;
    Scheduler *m_scheduler;
    bool m_reduced = false;
};

// Makes `motion` the one of `root` and every widget below it.
void setMotion(QWidget *root, Motion *motion);
// The Motion of the nearest ancestor of `widget` (itself included) that
// carries one; the application's when none does or `widget` is null.
Motion &motion(const QWidget *widget);

} // namespace morva
