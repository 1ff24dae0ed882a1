/*
 * Implements delayed calls with one QTimer per call, owned by the returned object. Dropping that
 * object destroys the timer, so the caller must keep it until the call has run.
 */
#include "utils/scheduler.h"

#include <QTimer>

namespace morva {

namespace {

class TimerCall final : public ScheduledCall {
public:
    TimerCall(std::chrono::milliseconds delay, std::function<void()> call)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        // The timer is also the context object, so the connection ends with it.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(call));
        m_timer.start(delay);
    }

private:
    QTimer m_timer;
};

} // namespace

std::unique_ptr<ScheduledCall> QtScheduler::callAfter(std::chrono::milliseconds delay, std::function<void()> call)
{
    return std::make_unique<TimerCall>(delay, std::move(call));
}

} // namespace morva
