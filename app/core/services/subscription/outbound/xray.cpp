// Xray client configurations: the proxy outbound expressed as the same
// sing-box object that share links give.
#include "services/subscription/singbox_config_builder.h"

#include "services/subscription/outbound/accepted_values.h"
#include "services/subscription/outbound/conversion_helpers.h"
#include "utils/text.h"

namespace morva {

using outbound::Json;
using outbound::memberObject;
using outbound::memberText;
using outbound::memberTextOrNull;

namespace {

// Takes the first entry, in list order, that is tagged "proxy" or has a protocol other than
// "freedom" and "blackhole". A vless entry tagged "a" thus wins over a later one tagged "proxy".
// The pointer refers into the given list and is null when nothing fits.
const Json *chooseOutbound(const Json &outbounds)
{
    for (const Json &candidate : outbounds) {
        if (!candidate.is_object())
            continue;
        const auto tag = candidate.find("tag");
        // The tag is enough by itself; the protocol of such an entry is judged later, in fromXray.
        if (tag != candidate.end() && *tag == "proxy")
            return &candidate;
        const auto protocol = candidate.find("protocol");
        if (protocol != candidate.end() && !protocol->is_null()) {
            const bool direct = *protocol == "freedom" || *protocol == "blackhole";
            if (!direct)
                return &candidate;
        }
    }
    return nullptr;
}

// The first element of `object`.`key` when it is a non-empty array whose first
// element is an object; else nothing.
const Json *firstObjectOf(const Json &object, std::string_view key)
{
    const auto list = object.find(key);
    if (list == object.end() || !list->is_array() || list->empty() || !list->front().is_object())
        return nullptr;
    return &list->front();
}

// Accepts a list or a comma-separated text; a value of another type, such as a number, counts as
// absent.
std::optional<SingboxConfigBuilder::TextList> alpnOf(const Json &tlsSettings)
{
    const auto alpn = tlsSettings.find("alpn");
    if (alpn == tlsSettings.end())
        return std::nullopt;
    if (alpn->is_array())
        return SingboxConfigBuilder::splitCsv(*alpn);
    // The explicit optional selects the text overload of splitCsv, since a plain string would also
    // convert to a JSON value. The view stays valid because the string belongs to the settings.
    if (alpn->is_string())
        return SingboxConfigBuilder::splitCsv(std::optional<std::string_view>(alpn->get_ref<const std::string &>()));
    return std::nullopt;
}

// Hosts come as an array in these settings and are copied element by element through textForm. A
// missing, empty or non-array "host" leaves the member out.
Outbound httpTransport(const Json &settings)
{
    Outbound http{{"type", "http"}, {"path", memberText(settings, "path").value_or("/")}};
    const auto hosts = settings.find("host");
    if (hosts != settings.end() && hosts->is_array() && !hosts->empty()) {
        Outbound list = Outbound::array();
        for (const Json &host : *hosts)
            list.push_back(outbound::textForm(host));
        http["host"] = std::move(list);
    }
    return http;
}

Outbound httpUpgradeTransport(const Json &settings)
{
    Outbound upgrade{{"type", "httpupgrade"}, {"path", memberText(settings, "path").value_or("/")}};
    const std::string host = memberText(settings, "host").value_or("");
    // An empty host is treated like an absent one, as in transport.
    if (!host.empty())
        upgrade["host"] = host;
    return upgrade;
}

} // namespace

// Adds "tls" and "transport" to an outbound that the caller has begun. A missing "transport"
// afterwards means plain TCP, which fromXray relies on when it decides about the flow. The address
// serves as server name when the settings give none.
void SingboxConfigBuilder::applyXrayStream(Outbound &out, const nlohmann::ordered_json &stream,
                                           const std::string &address)
{
    const std::string security = memberText(stream, "security").value_or("");
    std::string network = memberText(stream, "network").value_or("");
    if (network.empty())
        network = "tcp";

    // A security value other than "reality" and "tls", or none at all, adds no TLS block.
    if (security == "reality") {
        // Missing settings read as an empty object, so they end in "missing_reality_key" below.
        const Json &reality = memberObject(stream, "realitySettings");
        const std::string publicKey = memberText(reality, "publicKey").value_or("");
        if (publicKey.empty())
            outbound::fail("missing_reality_key");
        out["tls"] = realityTlsBlock(firstNonEmpty({memberText(reality, "serverName")}, address),
                                     memberText(reality, "fingerprint").value_or(""), publicKey,
                                     memberText(reality, "shortId").value_or(""));
    } else if (security == "tls") {
        const Json &tls = memberObject(stream, "tlsSettings");
        out["tls"] = tlsBlock(alpnOf(tls), memberText(tls, "fingerprint").value_or(""),
                              firstNonEmpty({memberText(tls, "serverName")}, address));
    }

    // Plain TCP needs no transport block and must leave here, as the last branch would refuse it.
    if (network == "tcp" || network == "raw")
        return;
    if (network == "ws") {
        const Json &ws = memberObject(stream, "wsSettings");
        const Json &headers = memberObject(ws, "headers");
        // transport has a block for "ws" whatever the other arguments, so the result can be
        // dereferenced. Going through it also gives an Xray path such as "/ws?ed=2048" the same
        // early data handling as a link.
        out["transport"]
            = *transport("ws", memberText(headers, "Host").value_or(""), memberText(ws, "path").value_or("/"));
    } else if (network == "grpc") {
        const Json &grpc = memberObject(stream, "grpcSettings");
        out["transport"] = Outbound{{"type", "grpc"}, {"service_name", memberText(grpc, "serviceName").value_or("")}};
    } else if (network == "http" || network == "h2") {
        out["transport"] = httpTransport(memberObject(stream, "httpSettings"));
    } else if (network == "httpupgrade") {
        out["transport"] = httpUpgradeTransport(memberObject(stream, "httpupgradeSettings"));
    } else {
        // The name is appended to the code, so "kcp" gives "xray_unsupported_network:kcp".
        throw SingboxConfigException("xray_unsupported_network:" + text::toQString(network));
    }
}

Outbound SingboxConfigBuilder::fromXray(std::string_view configJson)
{
    const Json config = outbound::parseJson(configJson);
    // Stands in for an absent or null "outbounds" and for a config that is not an object, which
    // then end as "xray_no_outbound". An "outbounds" of another type fails as "invalid_profile".
    static const Json kNoOutbounds = Json::array();
    const Json *outbounds = &kNoOutbounds;
    if (config.is_object()) {
        const auto found = config.find("outbounds");
        if (found != config.end() && !found->is_null()) {
            if (!found->is_array())
                outbound::failInvalid();
            outbounds = &*found;
        }
    }

    // The chosen entry and the settings, server and user taken from it below refer into the parsed
    // config, which must stay alive and unchanged until the return.
    const Json *chosen = chooseOutbound(*outbounds);
    if (!chosen)
        outbound::fail("xray_no_outbound");
    const std::string protocol = memberText(*chosen, "protocol").value_or("");
    const Json &settings = memberObject(*chosen, "settings");
    const Json &stream = memberObject(*chosen, "streamSettings");

    Outbound out = Outbound::object();
    if (protocol == "vless" || protocol == "vmess") {
        // Xray nests these two protocols as server entries with users inside; the first server and
        // its first user are taken.
        const Json *server = firstObjectOf(settings, "vnext");
        if (!server)
            outbound::fail("xray_no_vnext");
        const Json *user = firstObjectOf(*server, "users");
        if (!user)
            outbound::fail("xray_no_user");
        const std::string address = memberTextOrNull(*server, "address");
        out["type"] = protocol;
        out["tag"] = "proxy";
        out["server"] = stripBrackets(address);
        out["server_port"] = outbound::portFromText(memberText(*server, "port"));
        out["uuid"] = memberTextOrNull(*user, "id");
        // Must run before the flow is handled, because the test below looks for the "transport"
        // member that this call may add.
        applyXrayStream(out, stream, address);
        if (protocol == "vless") {
            const std::string flow = memberText(*user, "flow").value_or("");
            // Same rule as for vless links: a flow is kept only over plain TCP, and dropped
            // unchecked otherwise.
            if (!flow.empty() && !out.contains("transport")) {
                outbound::checkVlessFlow(flow);
                out["flow"] = flow;
            }
        } else {
            const std::string security = memberText(*user, "security").value_or("");
            out["alter_id"] = outbound::alterIdFromText(memberText(*user, "alterId"));
            out["security"] = outbound::vmessSecurity(security);
        }
        return out;
    }

    if (protocol == "trojan" || protocol == "shadowsocks") {
        // Here the credentials sit in the server entry itself, without a list of users.
        const Json *server = firstObjectOf(settings, "servers");
        if (!server)
            outbound::fail("xray_no_server");
        const std::string address = memberTextOrNull(*server, "address");
        out["type"] = protocol;
        out["tag"] = "proxy";
        out["server"] = stripBrackets(address);
        out["server_port"] = outbound::portFromText(memberText(*server, "port"));
        if (protocol == "trojan") {
            out["password"] = memberTextOrNull(*server, "password");
            // TLS comes from the stream settings alone; the TLS default of trojan links does not
            // apply.
            applyXrayStream(out, stream, address);
        } else {
            const std::string method = memberTextOrNull(*server, "method");
            const std::string password = memberTextOrNull(*server, "password");
            outbound::checkShadowsocksMethod(method);
            outbound::checkShadowsocksKey(method, password);
            out["method"] = method;
            out["password"] = password;
        }
        return out;
    }

    // Reached for other protocols, such as a "freedom" entry tagged "proxy", which gives
    // "xray_unsupported_protocol:freedom". An entry tagged "proxy" without a protocol gives the
    // code with nothing after the colon.
    throw SingboxConfigException("xray_unsupported_protocol:" + text::toQString(protocol));
}

} // namespace morva
