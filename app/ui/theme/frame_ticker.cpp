/*
 * Emits frame() from a repeating timer while taking the elapsed time from a separate clock, so a
 * late tick doesn't slow the animation down.
 */
#include "ui/theme/frame_ticker.h"

namespace morva {

namespace {

constexpr int kFrameIntervalMs = 16;

} // namespace

TimerFrameTicker::TimerFrameTicker(QObject *parent)
    : FrameTicker(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kFrameIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { emit frame(m_clock.elapsed()); });
}

void TimerFrameTicker::start()
{
    m_clock.start();
    m_timer.start();
}

void TimerFrameTicker::stop()
{
    m_timer.stop();
}

} // namespace morva
