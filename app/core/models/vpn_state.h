#pragma once

#include <QString>

#include <cstdint>

namespace morva {

// The connection state shown to the user. Screens rely on this order.
// Nothing enters `reconnecting`, but every screen labels it and treats it as busy.
enum class VpnState { disconnected, connecting, connected, reconnecting, disconnecting, error };

// The state an engine reports on its status feed.
enum class EngineState { disconnected, connecting, connected, disconnecting, error };

// One record of an engine's status feed.
struct EngineStatus {
    EngineState state = EngineState::disconnected;
    std::int64_t uploadBytes = 0;
    std::int64_t downloadBytes = 0;
    QString elapsed = QStringLiteral("00:00:00"); // "HH:MM:SS" since the tunnel came up
    // In an error record of an engine that gave up restoring a lost tunnel: why,
    // as one of VpnProvider's error codes ("reconnect_failed_…"). Empty otherwise.
    QString failure;

    bool operator==(const EngineStatus &) const = default;
};

const char *stateName(VpnState state);
const char *stateName(EngineState state);

} // namespace morva
