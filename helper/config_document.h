#pragma once

#include <nlohmann/json.hpp>

namespace morva::helper {

// The whole sing-box document around one outbound: a TUN inbound that captures all
// traffic, DNS over HTTPS through the proxy, private addresses sent directly. The
// outbound becomes the first element of "outbounds", unchanged.
nlohmann::ordered_json buildConfig(const nlohmann::ordered_json& outbound);

} // namespace morva::helper
