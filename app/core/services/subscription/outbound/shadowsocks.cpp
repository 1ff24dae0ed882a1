// ss:// links in the SIP002 form (user-info plain or Base64) and in the older
// form where everything between "ss://" and "#" is Base64.
#include "services/subscription/singbox_config_builder.h"

#include "services/subscription/outbound/accepted_values.h"
#include "services/subscription/outbound/conversion_helpers.h"
#include "services/subscription/outbound/shadowsocks_plugin.h"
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

// SIP002 percent-encodes the plain user-info, so a 2022 key arrives with "+",
// "/" and "=" as "%2B", "%2F" and "%3D". Base64 has no ":" and no "%", so
// either one marks the plain form; anything else is the Base64 form.
std::string userInfoOf(std::string_view userInfo)
{
    if (userInfo.find_first_of(":%") == std::string_view::npos)
        return outbound::decodeB64Text(userInfo);
    auto decoded = percent::decode(userInfo);
    if (!decoded)
        outbound::failInvalid();
    return std::move(*decoded);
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
        userInfo = userInfoOf(rest.substr(0, at));
        hostPort = std::string(rest.substr(at + 1));
    }

    const std::size_t colon = userInfo.find(':');
    if (colon == std::string::npos)
        outbound::fail("invalid_ss_userinfo");
    if (!hostPort.empty() && hostPort.back() == '/')
        hostPort.pop_back();
    const HostPort endpoint = splitHostPort(hostPort);
    const std::string method = userInfo.substr(0, colon);
    const std::string password = userInfo.substr(colon + 1);
    outbound::checkShadowsocksMethod(method);
    outbound::checkShadowsocksKey(method, password);
    const auto pluginBlock = outbound::shadowsocksPlugin(plugin);

    Outbound out = Outbound::object();
    out["type"] = "shadowsocks";
    out["tag"] = "proxy";
    out["server"] = stripBrackets(endpoint.host);
    out["server_port"] = endpoint.port;
    out["method"] = method;
    out["password"] = password;
    if (pluginBlock) {
        out["plugin"] = pluginBlock->name;
        if (pluginBlock->options)
            out["plugin_opts"] = *pluginBlock->options;
    }
    return out;
}

} // namespace morva
