#include "kill_switch.h"

#include "constants.h"

#include <memory>

#ifndef __APPLE__
#include <nftables/libnftables.h>
#endif

namespace morva::helper {

namespace {

constexpr std::string_view kTable = "inet morvavpn_killswitch";

std::string hexMark()
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "0x";
    for (int shift = 28; shift >= 0; shift -= 4)
        text += kDigits[(kSingboxRoutingMark >> shift) & 0xF];
    return text;
}

#ifndef __APPLE__
// Runs nftables commands as one transaction; its messages stay in its own buffers.
bool runNftables(const std::string &commands)
{
    const std::unique_ptr<nft_ctx, decltype(&nft_ctx_free)> context(nft_ctx_new(NFT_CTX_DEFAULT), nft_ctx_free);
    if (!context)
        return false;
    nft_ctx_buffer_output(context.get());
    nft_ctx_buffer_error(context.get());
    return nft_run_cmd_from_buffer(context.get(), commands.c_str()) == 0;
}
#endif

} // namespace

std::string killSwitchNftables(std::string_view tunInterface)
{
    const std::string table(kTable);
    const std::string tun(tunInterface);
    // "add" then "delete" makes the load replace an older table, or none, atomically.
    return "add table " + table
        + "\n"
          "delete table "
        + table
        + "\n"
          "table "
        + table
        + " {\n"
          "  chain output {\n"
          "    type filter hook output priority filter; policy accept;\n"
          "    oifname \"lo\" accept\n"
          "    oifname \""
        + tun
        + "\" accept\n"
          "    meta mark "
        + hexMark()
        + " accept\n"
          "    ip daddr { 10.0.0.0/8, 172.16.0.0/12, 192.168.0.0/16, 169.254.0.0/16, 224.0.0.0/4, 255.255.255.255 } "
          "accept\n"
          "    ip6 daddr { fc00::/7, fe80::/10, ff00::/8 } accept\n"
          "    udp sport 68 udp dport 67 accept\n"
          "    udp sport 546 udp dport 547 accept\n"
          "    reject\n"
          "  }\n"
          "}\n";
}

std::string killSwitchPfAnchor(std::string_view tunInterface)
{
    const std::string tun(tunInterface);
    // pf has no socket marks; sing-box's own traffic leaves on the interface it binds
    // to, so the anchor lets through the traffic of root's sockets (sing-box runs as root).
    return "pass out quick on lo0 all\n"
           "pass out quick on "
        + tun
        + " all\n"
          "pass out quick inet from any to { 10.0.0.0/8, 172.16.0.0/12, 192.168.0.0/16, 169.254.0.0/16, 224.0.0.0/4, "
          "255.255.255.255 }\n"
          "pass out quick inet6 from any to { fc00::/7, fe80::/10, ff00::/8 }\n"
          "pass out quick proto udp from any port 68 to any port 67\n"
          "pass out quick all user root\n"
          "block return out all\n";
}

bool applyKillSwitch(bool on)
{
#ifdef __APPLE__
    (void)on;
    return false; // the pf anchor is not loaded yet on macOS
#else
    const std::string table(kTable);
    if (on)
        return runNftables(killSwitchNftables(kTunInterface));
    return runNftables("add table " + table + "\ndelete table " + table + "\n");
#endif
}

} // namespace morva::helper
