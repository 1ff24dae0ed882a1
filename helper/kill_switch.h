#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace morva::helper {

// sing-box marks every socket of its own with this routing mark (the document's
// route.default_mark), so that the kill switch can let its traffic to the server
// and the local resolver through.
inline constexpr std::uint32_t kSingboxRoutingMark = 0x4d56;

// The firewall of the kill switch: nothing leaves the machine but through the tunnel
// interface, sing-box's own marked traffic, loopback, the local network (private,
// link-local and multicast addresses, DHCP); everything else is refused at once.
//
// Linux: one nftables table of the daemon's own, loaded through libnftables in one
// transaction (no shell, no program looked up on PATH). The text is fixed but for
// the interface name, which is the daemon's constant.
std::string killSwitchNftables(std::string_view tunInterface);
// macOS: the same rules as a pf anchor.
std::string killSwitchPfAnchor(std::string_view tunInterface);

// Puts the table in place (replacing an older one) or takes it away; taking away a
// table that is not there succeeds. False when the firewall refused.
bool applyKillSwitch(bool on);

} // namespace morva::helper
