/*
 * Runs a state machine with a single slot for the next planned step and leaves the real work to
 * two callbacks. _arm sets the waiting phase and fills the slot together, so a new plan replaces
 * the old one. Once a callback is invoked nothing is planned until an answer or, during a probe, a
 * disturbance arrives.
 */
#include "services/engine/tunnel_watch.h"

#include "utils/scheduler.h"

#include <algorithm>

namespace morva {

TunnelWatch::TunnelWatch(Scheduler &scheduler, TunnelWatchTimings timings, Actions actions)
    : m_scheduler(scheduler)
    , m_timings(timings)
    , m_actions(std::move(actions))
{
}

TunnelWatch::~TunnelWatch() = default;

void TunnelWatch::up(std::int64_t totalBytes)
{
    m_failures = 0;
    m_probeGap = m_timings.probeInterval;
    m_bytesAtLastProbe = totalBytes;
    _arm(m_probeGap, Phase::watching, &TunnelWatch::_probe);
}

void TunnelWatch::stop()
{
    m_pending.reset();
    m_phase = Phase::stopped;
    m_failures = 0;
}

// Failures survive a disturbance during a retry wait: after two of three, one more still gives up.
void TunnelWatch::disturbed()
{
    if (m_phase == Phase::stopped || m_phase == Phase::restoring)
        return;
    if (m_phase == Phase::gaveUp)
        m_failures = 0;
    // Each disturbance starts the quiet time again.
    _arm(m_timings.settle, Phase::settling, &TunnelWatch::_restore);
}

void TunnelWatch::probed(bool reached, std::int64_t totalBytes)
{
    // A probe overtaken by a disturbance or a stop has nothing more to say.
    if (m_phase != Phase::probing)
        return;
    if (!reached) {
        _restore();
        return;
    }
    const bool idle = totalBytes - m_bytesAtLastProbe < m_timings.idleBytes;
    m_bytesAtLastProbe = totalBytes;
    // With the default timings an idle tunnel is probed after 60, 120, 240 and then every 480
    // seconds; one busy interval returns the gap to 30.
    m_probeGap = idle ? std::min(m_probeGap * 2, m_timings.idleProbeLimit) : m_timings.probeInterval;
    _arm(m_probeGap, Phase::watching, &TunnelWatch::_probe);
}

void TunnelWatch::lost()
{
    // In the settling and retrying phases a restore is already planned, so the loss adds nothing.
    if (m_phase == Phase::watching || m_phase == Phase::probing)
        _restore();
}

bool TunnelWatch::restoreFailed()
{
    if (m_phase != Phase::restoring)
        return m_phase != Phase::gaveUp;
    // With three attempts, the first two failures plan a retry and the third returns false.
    if (++m_failures >= m_timings.restoreAttempts) {
        m_failures = 0;
        m_phase = Phase::gaveUp;
        return false;
    }
    _arm(m_timings.retryDelay, Phase::retrying, &TunnelWatch::_restore);
    return true;
}

void TunnelWatch::_arm(std::chrono::milliseconds delay, Phase waiting, void (TunnelWatch::*then)())
{
    m_phase = waiting;
    m_pending = m_scheduler.callAfter(delay, [this, then] { (this->*then)(); });
}

void TunnelWatch::_probe()
{
    m_pending.reset();
    // The phase is set before the callback, because probed() ignores an answer given from within
    // it otherwise.
    m_phase = Phase::probing;
    m_actions.probe();
}

void TunnelWatch::_restore()
{
    m_pending.reset();
    m_phase = Phase::restoring;
    m_actions.restore();
}

} // namespace morva
