#pragma once

#include <array>
#include <string>
#include <string_view>

namespace morva::helper {

inline constexpr std::string_view kSocketPath = "/var/run/morvavpn-helper.sock";
#ifdef __APPLE__
inline constexpr std::string_view kSupportDir = "/Library/Application Support/MorvaVPN";
#else
inline constexpr std::string_view kSupportDir = "/opt/morvavpn";
#endif
inline const std::string kConfigPath = std::string(kSupportDir) + "/active.json";
inline const std::string kSingboxPath = std::string(kSupportDir) + "/sing-box";
inline const std::string kPidPath = std::string(kSupportDir) + "/singbox.pid";

// The resolver that the document sends every DNS query to through the proxy, and
// the address PROBE reaches through it: a tunnel that cannot reach it resolves
// nothing.
inline constexpr std::string_view kRemoteDnsServer = "1.1.1.1";
inline constexpr std::string_view kProbeUrl = "https://1.1.1.1/";

// The tunnel interface sing-box opens.
inline constexpr std::string_view kTunInterface = "utun225";

inline constexpr std::array<std::string_view, 4> kAllowedOutbounds = {"vless", "vmess", "trojan", "shadowsocks"};

// Request limits of the wire protocol.
inline constexpr std::size_t kMaxLineBytes = 1025;
inline constexpr long long kMaxPayloadBytes = 4'000'000;
inline constexpr std::size_t kReadChunkBytes = 8192;
// The largest tunnel document: the largest outbound and the fixed members around it.
inline constexpr std::size_t kMaxDocumentBytes = kMaxPayloadBytes + 64 * 1024;

} // namespace morva::helper
