#pragma once

// A server by name and provider timings short enough for a test of the
// simulated connection.

#include "models/vpn_profile.h"
#include "providers/vpn_provider.h"

#include <chrono>

namespace morva::testing {

// A server at `<name>.example` under the name `name`.
inline VpnProfile server(const QString &name)
{
    return VpnProfile{name, std::nullopt, QStringLiteral("vless://id@%1.example:443#%1").arg(name), true};
}

inline VpnProviderTimings fastTimings()
{
    using namespace std::chrono_literals;
    VpnProviderTimings timings;
    timings.demoConnectDelay = 40ms;
    timings.demoDisconnectDelay = 20ms;
    timings.demoTrafficTick = 15ms;
    timings.connectWatchdog = 120ms;
    return timings;
}

} // namespace morva::testing
