#pragma once

#include "clash_api.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace morva::helper {

// The whole sing-box document around one outbound: a TUN inbound that captures all
// traffic, DNS over HTTPS through the proxy, private addresses sent directly. The
// outbound becomes the first element of "outbounds", unchanged. With clashApi, sing-box
// also answers its clash API there, from which the daemon reads the traffic counters.
nlohmann::ordered_json buildConfig(const nlohmann::ordered_json &outbound,
                                   const std::optional<ClashApiAccess> &clashApi = std::nullopt);

} // namespace morva::helper
