#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morva::outbound {

// A SIP003 plugin as sing-box runs it inside the Shadowsocks outbound.
struct ShadowsocksPlugin {
    std::string name;
    // Present when the plugin text had a ";" (possibly empty).
    std::optional<std::string> options;
};

// Reads the `plugin` value of a Shadowsocks link: the name up to its first
// ";", the options after it. Nothing for an empty text.
//
// sing-box has two plugins built in, obfs-local and v2ray-plugin ("simple-obfs"
// is the older name of obfs-local and is taken as such); any other name fails
// with "unsupported_plugin". The options must be ones the plugin takes, with
// values it knows; empty items are dropped, since sing-box refuses an item
// without a name. Anything else fails with "invalid_plugin_opts".
std::optional<ShadowsocksPlugin> shadowsocksPlugin(std::string_view text);

} // namespace morva::outbound
