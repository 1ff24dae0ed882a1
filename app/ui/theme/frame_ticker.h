#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace morva {

// Drives an animation: while active it emits frame() with the milliseconds
// since start(). Tests put a hand-driven ticker in its place.
class FrameTicker : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~FrameTicker() override = default;

    // (Re)starts counting from 0.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void frame(qint64 elapsedMs);
};

// About sixty frames a second from a precise timer that runs only while the
// ticker is active.
class TimerFrameTicker final : public FrameTicker {
    Q_OBJECT

public:
    explicit TimerFrameTicker(QObject *parent = nullptr);

    void start() override;
    void stop() override;
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
};

} // namespace morva
