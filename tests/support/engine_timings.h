#pragma once

// Engine timings short enough for a test against a daemon on this machine.
// The byte counters keep their usual pace: a test that counts requests sees
// only the ones it causes.

#include "services/engine/vpn_engine_desktop.h"

#include <chrono>

namespace morva::testing {

inline DesktopEngineTimings fastEngineTimings()
{
    using namespace std::chrono_literals;
    DesktopEngineTimings timings;
    timings.pollInterval = 20ms;
    timings.pollTries = 5;
    timings.installPings = 3;
    timings.installPingGap = 10ms;
    timings.watch.settle = 10ms;
    timings.watch.retryDelay = 10ms;
    // Probes only where a test asks for them.
    timings.watch.probeInterval = 1h;
    return timings;
}

} // namespace morva::testing
