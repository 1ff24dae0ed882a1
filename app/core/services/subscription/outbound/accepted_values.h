#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Values that the helper daemon lets through and that sing-box takes when it
// starts. A value outside them would convert, be sent, and then fail only as a
// refused START or a sing-box that ends at once, after the connect watchdog;
// refusing it here gives the failure its own code before anything is sent.
namespace morva::outbound {

// Largest START payload the daemon reads.
inline constexpr std::size_t kMaxOutboundBytes = 4'000'000;

// A Reality public key is an X25519 key: 32 bytes as unpadded URL-safe Base64
// (43 characters). Else "invalid_reality_key".
void checkRealityPublicKey(std::string_view publicKey);

// A Reality short id is up to 8 bytes in hexadecimal (an even number of at
// most 16 digits, possibly none). Else "invalid_reality_short_id".
void checkRealityShortId(std::string_view shortId);

// The 2022 Shadowsocks methods take the key itself, in standard padded
// Base64, of exactly the method's key length; the AES methods may chain
// several keys joined with ":". Other methods take any password. Else
// "invalid_ss_key".
void checkShadowsocksKey(std::string_view method, std::string_view password);

// Values that sing-box takes for these members and refuses the whole tunnel
// document for otherwise (its uTLS client, VLESS and VMess clients and
// Shadowsocks method registry). Each fails with its own code.
// uTLS fingerprint; else "unsupported_fingerprint".
void checkUtlsFingerprint(std::string_view fingerprint);
// VLESS flow ("" or XTLS Vision); else "unsupported_flow".
void checkVlessFlow(std::string_view flow);
// Shadowsocks method; else "unsupported_ss_method".
void checkShadowsocksMethod(std::string_view method);
// The VMess security of a "scy"/"security" value: "auto" when empty; else
// "unsupported_vmess_security" outside sing-box's list.
std::string vmessSecurity(std::string_view text);
// sing-box verifies the server's certificate against the TLS server name, so an
// empty one is refused: "missing_server_name".
void checkTlsServerName(std::string_view serverName);

// A VMess alter id given as text: 0 when absent or not a decimal number;
// "invalid_profile" outside 0-65535.
int alterIdFromText(const std::optional<std::string> &text);

// WebSocket early data from an "ed=" value: nothing when it is not a decimal
// number; "invalid_profile" when negative or above 2^31 - 1.
std::optional<std::int64_t> earlyDataFromText(std::string_view text);

} // namespace morva::outbound
