// vmess:// links: Base64 of a JSON object in the v2rayN share format.
#include "services/subscription/singbox_config_builder.h"

#include "services/subscription/outbound/accepted_values.h"
#include "services/subscription/outbound/conversion_helpers.h"

namespace morva {

using outbound::memberText;

Outbound SingboxConfigBuilder::vmessFromUri(std::string_view link)
{
    // The prefix is skipped by length, whatever its letter case.
    const std::string_view body = link.size() > 8 ? link.substr(8) : std::string_view();
    // The decoded text is a temporary that lives until the end of this statement, which is enough
    // because the parsed JSON owns its values.
    const outbound::Json fields = outbound::parseJson(outbound::decodeB64Text(body));
    if (!fields.is_object())
        outbound::failInvalid();

    const std::string address = memberText(fields, "add").value_or("");
    // Members are read as text because links write numbers either way: 443 and "443" give the same
    // result, here and for the port.
    const int alterId = outbound::alterIdFromText(memberText(fields, "aid"));
    const std::string security = memberText(fields, "scy").value_or("");

    Outbound out = Outbound::object();
    out["type"] = "vmess";
    out["tag"] = "proxy";
    out["server"] = stripBrackets(address);
    out["server_port"] = outbound::portFromText(memberText(fields, "port"));
    out["uuid"] = memberText(fields, "id").value_or("");
    out["alter_id"] = alterId;
    out["security"] = outbound::vmessSecurity(security);

    // An absent or null member compares unequal, so TLS is on only for exactly "tls".
    if (memberText(fields, "tls") == "tls") {
        const auto alpnIt = fields.find("alpn");
        // The raw member is passed on so that splitCsv can still tell an array from a text;
        // memberText would already have flattened it to JSON text.
        const auto alpn = alpnIt == fields.end() ? std::nullopt : splitCsv(*alpnIt);
        const std::string serverName = firstNonEmpty({memberText(fields, "sni"), memberText(fields, "host")}, address);
        out["tls"] = tlsBlock(alpn, memberText(fields, "fp").value_or(""), serverName);
    }

    std::string network = memberText(fields, "net").value_or("");
    // Covers an absent, a null and an empty "net" alike.
    if (network.empty())
        network = "tcp";
    const std::string path = memberText(fields, "path").value_or("");
    // gRPC links carry the service name in "path".
    if (auto block = transport(network, memberText(fields, "host").value_or(""), path, path))
        out["transport"] = std::move(*block);
    return out;
}

} // namespace morva
