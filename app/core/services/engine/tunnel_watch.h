#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace morva {

class ScheduledCall;
class Scheduler;

struct TunnelWatchTimings {
    // Quiet time after a change of network or a wake-up before the tunnel is
    // restored: a network coming back sends a burst of changes.
    std::chrono::milliseconds settle{2000};
    // Between health probes while the tunnel carries traffic.
    std::chrono::milliseconds probeInterval{30000};
    // While it carries nothing the gap doubles after each probe, up to this.
    std::chrono::milliseconds idleProbeLimit{std::chrono::minutes(8)};
    // Below this many bytes in both directions since the last probe the machine
    // counts as idle (a clock sync or a stray lookup is not use).
    std::int64_t idleBytes = 16 * 1024;
    // Between a failed restore and the next one.
    std::chrono::milliseconds retryDelay{3000};
    // Failed restores in a row before the tunnel is given up.
    int restoreAttempts = 3;
};

// Decides when a tunnel that should be up is checked and when it is restored;
// the engine does the work through `Actions` and reports back.
//
// While watching, a probe is due every probeInterval, backing off while the
// machine is idle. A failed probe or a lost tunnel restores at once; a change of
// network or a wake-up restores once things have been quiet for `settle`. A
// restore that fails is tried again after retryDelay; after restoreAttempts
// failures in a row the watch gives up until the next disturbance. Disturbances
// during a restore are its own echo (the tunnel's interface going and coming)
// or are covered by its probe, and are ignored.
class TunnelWatch {
public:
    struct Actions {
        std::function<void()> probe;   // answer with probed()
        std::function<void()> restore; // answer with up() or restoreFailed()
    };

    TunnelWatch(Scheduler &scheduler, TunnelWatchTimings timings, Actions actions);
    ~TunnelWatch();

    // The tunnel is up (first connect or restored): failures are forgotten and
    // the next probe is a full interval away. `totalBytes` is what it carried so far.
    void up(std::int64_t totalBytes);
    // The tunnel is no longer wanted: nothing more is planned.
    void stop();
    // The network changed or the machine woke up.
    void disturbed();
    // The answer to a probe; `totalBytes` as in up().
    void probed(bool reached, std::int64_t totalBytes);
    // The tunnel ended by itself (sing-box is gone).
    void lost();
    // A restore failed. True when another is planned, false when the watch gave up.
    bool restoreFailed();

    enum class Phase { stopped, watching, probing, settling, restoring, retrying, gaveUp };
    Phase phase() const { return m_phase; }
    std::chrono::milliseconds probeGap() const { return m_probeGap; }

private:
    void _arm(std::chrono::milliseconds delay, Phase waiting, void (TunnelWatch::*then)());
    void _probe();
    void _restore();

    Scheduler &m_scheduler;
    TunnelWatchTimings m_timings;
    Actions m_actions;
    std::unique_ptr<ScheduledCall> m_pending;
    Phase m_phase = Phase::stopped;
    std::chrono::milliseconds m_probeGap{0};
    std::int64_t m_bytesAtLastProbe = 0;
    int m_failures = 0;
};

} // namespace morva
