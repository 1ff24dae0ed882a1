/*
 * Builds the sing-box configuration around a single outbound. The parts refer to each other by
 * tag: the remote DNS server and the final route both name "proxy", so the outbound passed in must
 * carry that tag.
 */
#include "config_document.h"

#include "constants.h"
#include "kill_switch.h"

namespace morva::helper {

using Json = nlohmann::ordered_json;

nlohmann::ordered_json buildConfig(const nlohmann::ordered_json &outbound,
                                   const std::optional<ClashApiAccess> &clashApi)
{
    Json remoteDns = {{"tag", "remote"}, {"type", "https"}, {"server", kRemoteDnsServer}, {"detour", "proxy"}};
    // This resolver has no detour. The route section makes it the default for domain names in
    // outbounds, so the proxy server's own name can be resolved before the proxy works.
    Json localDns = {{"tag", "local"}, {"type", "udp"}, {"server", kRemoteDnsServer}};

    Json tun = {
        {"type", "tun"},
        {"tag", "tun-in"},
        {"interface_name", kTunInterface},
        {"address", Json::array({"172.19.0.1/30", "fdfe:dcba:9876::1/126"})},
        {"mtu", 1500},
        {"auto_route", true},
        {"strict_route", true},
        {"stack", "gvisor"},
    };

    Json rules = Json::array({
        Json{{"action", "sniff"}},
        Json{{"protocol", "dns"}, {"action", "hijack-dns"}},
        Json{{"ip_is_private", true}, {"outbound", "direct"}},
    });

    Json document{
        {"log", {{"level", "warn"}}},
        {"dns", {{"servers", Json::array({remoteDns, localDns})}, {"final", "remote"}, {"strategy", "prefer_ipv4"}}},
        {"inbounds", Json::array({tun})},
        {"outbounds", Json::array({outbound, Json{{"type", "direct"}, {"tag", "direct"}}})},
        {"route",
         {{"default_domain_resolver", {{"server", "local"}}},
          {"rules", rules},
          {"final", "proxy"},
          {"auto_detect_interface", true},
          {"default_mark", kSingboxRoutingMark}}},
    };
    if (clashApi) {
        const Json api{{"external_controller", "127.0.0.1:" + std::to_string(clashApi->port)},
                       {"secret", clashApi->secret}};
        document["experimental"] = Json{{"clash_api", api}};
    }
    return document;
}

} // namespace morva::helper
