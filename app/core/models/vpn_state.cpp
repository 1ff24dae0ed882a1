/*
 * Maps each connection state and each engine state to a fixed lowercase name through two
 * overloads.
 */
#include "models/vpn_state.h"

namespace morva {

const char *stateName(VpnState state)
{
    // Without a default label, compilers that check enum switches can point out an enumerator
    // added without a name; a value outside the enum falls through to "unknown".
    switch (state) {
    case VpnState::disconnected: return "disconnected";
    case VpnState::connecting: return "connecting";
    case VpnState::connected: return "connected";
    case VpnState::reconnecting: return "reconnecting";
    case VpnState::disconnecting: return "disconnecting";
    case VpnState::error: return "error";
    }
    return "unknown";
}

const char *stateName(EngineState state)
{
    switch (state) {
    case EngineState::disconnected: return "disconnected";
    case EngineState::connecting: return "connecting";
    case EngineState::connected: return "connected";
    case EngineState::disconnecting: return "disconnecting";
    case EngineState::error: return "error";
    }
    return "unknown";
}

} // namespace morva
