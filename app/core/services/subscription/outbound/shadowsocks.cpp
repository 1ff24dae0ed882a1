// ss:// links in the SIP002 form (user-info plain or Base64) and in the older
// form where everything between "ss://" and "#" is Base64.
#include "services/subscription/singbox_config_builder.h"

#include "services/subscription/outbound/conversion_helpers.h"
#include "utils/percent_encoding.h"

namespace morva {

namespace {

// The last "plugin=" value of a query, percent-decoded ("+" stays "+").
std::string pluginFromQuery(std::string_view query)
{
    std::string plugin;
    while (true) {
        const std::size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        const std::size_t eq = piece.find('=');
        if (eq != std::string_view::npos && eq >= 1 && piece.substr(0, eq) == "plugin") {
            auto decoded = percent::decode(piece.substr(eq + 1));
            if (!decoded)
                outbound::failInvalid();
            plugin = std::move(*decoded);
        }
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
    return plugin;
}

} // namespace

Outbound SingboxConfigBuilder::shadowsocksFromUri(std::string_view link)
{
    std::string_view rest = link.size() > 5 ? link.substr(5) : std::string_view();
    rest = rest.substr(0, rest.find('#'));

    std::string plugin;
    const std::size_t question = rest.find('?');
    if (question != std::string_view::npos) {
        plugin = pluginFromQuery(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }

    std::string userInfo;
    std::string hostPort;
    const std::size_t at = rest.rfind('@');
    if (at == std::string_view::npos) {
        const std::string decoded = outbound::decodeB64Text(rest);
        const std::size_t decodedAt = decoded.rfind('@');
        if (decodedAt == std::string::npos)
            outbound::fail("invalid_ss_uri");
        userInfo = decoded.substr(0, decodedAt);
        hostPort = decoded.substr(decodedAt + 1);
    } else {
        userInfo = std::string(rest.substr(0, at));
        hostPort = std::string(rest.substr(at + 1));
        if (userInfo.find(':') == std::string::npos)
            userInfo = outbound::decodeB64Text(userInfo);
    }

    const std::size_t colon = userInfo.find(':');
    if (colon == std::string::npos)
        outbound::fail("invalid_ss_userinfo");
    if (!hostPort.empty() && hostPort.back() == '/')
        hostPort.pop_back();
    const HostPort endpoint = splitHostPort(hostPort);

    Outbound out = Outbound::object();
    out["type"] = "shadowsocks";
    out["tag"] = "proxy";
    out["server"] = stripBrackets(endpoint.host);
    out["server_port"] = endpoint.port;
    out["method"] = userInfo.substr(0, colon);
    out["password"] = userInfo.substr(colon + 1);
    if (!plugin.empty()) {
        const std::size_t semicolon = plugin.find(';');
        out["plugin"] = plugin.substr(0, semicolon);
        if (semicolon != std::string::npos)
            out["plugin_opts"] = plugin.substr(semicolon + 1);
    }
    return out;
}

} // namespace morva
