// vless:// and trojan:// links: both are URIs with the credential as user-info.
#include "services/subscription/singbox_config_builder.h"

#include "services/subscription/outbound/accepted_values.h"
#include "services/subscription/outbound/conversion_helpers.h"
#include "utils/percent_encoding.h"
#include "utils/uri.h"

namespace morva {

namespace {

struct LinkParts {
    std::string host;
    int port = 443;
    std::string credential;
    QueryParams params;
};

// Steps shared by both link kinds. The user-info is a UUID in one and a password in the other, so
// the caller supplies the code for an empty one; text that does not parse or decode fails as
// "invalid_profile" before that test.
LinkParts parseCredentialLink(std::string_view link, const char *missingCredentialCode)
{
    const auto uri = parseUri(link);
    if (!uri)
        outbound::failInvalid();
    auto params = QueryParams::parse(uri->query.value_or(""));
    // Decoded after the URI is split, so an encoded "%40" in a password becomes "@" without being
    // taken for the host separator.
    auto credential = percent::decode(uri->userInfo);
    if (!params || !credential)
        outbound::failInvalid();
    if (credential->empty())
        outbound::fail(missingCredentialCode);
    return {SingboxConfigBuilder::stripBrackets(uri->host), uri->port.value_or(443), std::move(*credential),
            std::move(*params)};
}

} // namespace

Outbound SingboxConfigBuilder::vlessFromUri(std::string_view link)
{
    const LinkParts parts = parseCredentialLink(link, "missing_uuid");
    Outbound out = Outbound::object();
    out["type"] = "vless";
    out["tag"] = "proxy";
    out["server"] = parts.host;
    out["server_port"] = parts.port;
    out["uuid"] = parts.credential;
    // Without a "security" parameter a vless link gets no TLS block.
    if (auto tls = tlsFromParams(parts.host, parts.params))
        out["tls"] = std::move(*tls);
    auto transportBlock = transportFromParams(parts.params);
    const bool hasTransport = transportBlock.has_value();
    if (transportBlock)
        out["transport"] = std::move(*transportBlock);
    // sing-box runs XTLS flows over plain TCP only.
    const std::string flow = parts.params.valueOr("flow", "");
    // A flow next to a transport block is left out unchecked, so a link with "type=ws" and a flow
    // still converts.
    if (!flow.empty() && !hasTransport) {
        outbound::checkVlessFlow(flow);
        out["flow"] = flow;
    }
    return out;
}

Outbound SingboxConfigBuilder::trojanFromUri(std::string_view link)
{
    const LinkParts parts = parseCredentialLink(link, "missing_password");
    Outbound out = Outbound::object();
    out["type"] = "trojan";
    out["tag"] = "proxy";
    out["server"] = parts.host;
    out["server_port"] = parts.port;
    out["password"] = parts.credential;
    // A trojan link without "security" gets TLS; "security=none" turns it off.
    if (auto tls = tlsFromParams(parts.host, parts.params, /*defaultTls=*/true))
        out["tls"] = std::move(*tls);
    if (auto transportBlock = transportFromParams(parts.params))
        out["transport"] = std::move(*transportBlock);
    return out;
}

} // namespace morva
