// TLS, Reality and transport blocks and the small text helpers that the
// share-link and the Xray conversions share.
#include "services/subscription/singbox_config_builder.h"

#include "services/subscription/outbound/accepted_values.h"
#include "services/subscription/outbound/conversion_helpers.h"
#include "utils/text.h"

namespace morva {

using outbound::Json;

// The checks come first, so a refused value throws before a block exists. An empty fingerprint
// leaves "utls" out and an absent or empty list leaves "alpn" out, while "server_name" is written
// in either case.
Outbound SingboxConfigBuilder::tlsBlock(const std::optional<TextList> &alpn, std::string_view fingerprint,
                                        std::string_view serverName)
{
    outbound::checkTlsServerName(serverName);
    if (!fingerprint.empty())
        outbound::checkUtlsFingerprint(fingerprint);
    Outbound tls = Outbound::object();
    tls["enabled"] = true;
    tls["server_name"] = serverName;
    if (!fingerprint.empty())
        tls["utls"] = Outbound{{"enabled", true}, {"fingerprint", fingerprint}};
    if (alpn && !alpn->empty())
        tls["alpn"] = *alpn;
    return tls;
}

Outbound SingboxConfigBuilder::realityTlsBlock(std::string_view serverName, std::string_view fingerprint,
                                               std::string_view publicKey, std::string_view shortId)
{
    outbound::checkRealityPublicKey(publicKey);
    outbound::checkRealityShortId(shortId);
    outbound::checkTlsServerName(serverName);
    // sing-box needs uTLS for a Reality client, so an empty fingerprint becomes "chrome" here,
    // where tlsBlock would leave "utls" out.
    const std::string_view utlsFingerprint = fingerprint.empty() ? std::string_view("chrome") : fingerprint;
    outbound::checkUtlsFingerprint(utlsFingerprint);
    Outbound tls = Outbound::object();
    tls["enabled"] = true;
    tls["server_name"] = serverName;
    tls["utls"] = Outbound{{"enabled", true}, {"fingerprint", utlsFingerprint}};
    tls["reality"] = Outbound{{"enabled", true}, {"public_key", publicKey}, {"short_id", shortId}};
    return tls;
}

std::optional<Outbound> SingboxConfigBuilder::tlsFromParams(std::string_view host, const QueryParams &params,
                                                            bool defaultTls)
{
    // Lowercased so that "TLS" and "tls" read the same. A value other than "none", "reality" or an
    // empty text ends in a plain TLS block.
    const std::string security = text::asciiLower(params.valueOr("security", defaultTls ? "tls" : "none"));
    if (security.empty() || security == "none")
        return std::nullopt;

    // The name to verify is "sni", then "peer", then the host itself without brackets, so
    // "[2001:db8::1]" falls back to "2001:db8::1".
    const std::string serverName = firstNonEmpty({params.value("sni"), params.value("peer")}, stripBrackets(host));
    const std::string fingerprint = params.valueOr("fp", "");
    if (security != "reality")
        return tlsBlock(splitCsv(params.value("alpn")), fingerprint, serverName);

    const std::string publicKey = params.valueOr("pbk", "");
    // Tested before realityTlsBlock so that a link without a key gets its own code and not the one
    // of the key check.
    if (publicKey.empty())
        outbound::fail("missing_reality_key");
    return realityTlsBlock(serverName, fingerprint, publicKey, params.valueOr("sid", ""));
}

std::optional<Outbound> SingboxConfigBuilder::transportFromParams(const QueryParams &params)
{
    // A link without "type" counts as "tcp", for which transport gives nothing, so the outbound
    // gets no transport block.
    return transport(params.valueOr("type", "tcp"), params.valueOr("host", ""), params.valueOr("path", ""),
                     params.valueOr("serviceName", ""));
}

namespace {

// Share links put the early data size into the query of the path. "/chat?x=1&ed=2048" gives the
// path "/chat" and early data read from "2048"; "x=1" is dropped with the rest of the query. Of
// several "ed" items the last one decides.
Outbound webSocketTransport(std::string_view host, std::string_view path)
{
    std::optional<std::int64_t> earlyData;
    std::string_view cleanPath = path.empty() ? std::string_view("/") : path;
    const std::size_t question = cleanPath.find('?');
    if (question != std::string_view::npos) {
        std::string_view pieces = cleanPath.substr(question + 1);
        while (true) {
            const std::size_t amp = pieces.find('&');
            const std::string_view piece = pieces.substr(0, amp);
            if (piece.substr(0, 3) == "ed=")
                earlyData = outbound::earlyDataFromText(piece.substr(3));
            if (amp == std::string_view::npos)
                break;
            pieces.remove_prefix(amp + 1);
        }
        cleanPath = cleanPath.substr(0, question);
        // A path such as "?ed=2048" has nothing before the "?", so the root is set again after the
        // cut.
        if (cleanPath.empty())
            cleanPath = "/";
    }

    Outbound ws = Outbound::object();
    ws["type"] = "ws";
    ws["path"] = cleanPath;
    if (!host.empty())
        ws["headers"] = Outbound{{"Host", host}};
    if (earlyData) {
        ws["max_early_data"] = *earlyData;
        // sing-box puts early data into the request path unless a header is named; Xray servers
        // look for it in this header.
        ws["early_data_header_name"] = "Sec-WebSocket-Protocol";
    }
    return ws;
}

} // namespace

std::optional<Outbound> SingboxConfigBuilder::transport(std::string_view type, std::string_view host,
                                                        std::string_view path, std::string_view serviceName)
{
    const std::string_view pathOrRoot = path.empty() ? std::string_view("/") : path;
    if (type == "ws")
        return webSocketTransport(host, path);
    if (type == "grpc")
        return Outbound{{"type", "grpc"}, {"service_name", serviceName}};
    if (type == "http" || type == "h2") {
        Outbound http{{"type", "http"}, {"path", pathOrRoot}};
        // The "http" transport takes a list of hosts and "httpupgrade" a single text, hence the
        // array here and the plain value below.
        if (!host.empty())
            http["host"] = Outbound::array({host});
        return http;
    }
    if (type == "httpupgrade") {
        Outbound upgrade{{"type", "httpupgrade"}, {"path", pathOrRoot}};
        if (!host.empty())
            upgrade["host"] = host;
        return upgrade;
    }
    // Other types, "tcp" among them, give nothing instead of failing. applyXrayStream therefore
    // refuses unknown networks itself.
    return std::nullopt;
}

namespace {

// " h2, ,http/1.1" gives "h2" and "http/1.1". Text with no names in it, such as ",", gives nothing
// and not an empty list.
std::optional<SingboxConfigBuilder::TextList> splitOnCommas(std::string_view text)
{
    SingboxConfigBuilder::TextList pieces;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view piece = text::trimmed(text.substr(0, comma));
        if (!piece.empty())
            pieces.emplace_back(piece);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    if (pieces.empty())
        return std::nullopt;
    return pieces;
}

} // namespace

std::optional<SingboxConfigBuilder::TextList> SingboxConfigBuilder::splitCsv(std::optional<std::string_view> value)
{
    if (!value)
        return std::nullopt;
    return splitOnCommas(*value);
}

std::optional<SingboxConfigBuilder::TextList> SingboxConfigBuilder::splitCsv(const nlohmann::ordered_json &value)
{
    if (value.is_null())
        return std::nullopt;
    // A single value is read through its text form, so the JSON text "h2,http/1.1" is split just
    // as the same text in a link.
    if (!value.is_array())
        return splitOnCommas(outbound::textForm(value));
    // An array is already a list; reading its JSON text as commas would give
    // brackets and quotes as names.
    TextList pieces;
    for (const auto &element : value) {
        const std::string piece(text::trimmed(outbound::textForm(element)));
        if (!piece.empty())
            pieces.push_back(piece);
    }
    if (pieces.empty())
        return std::nullopt;
    return pieces;
}

// The order of the candidates is their priority; an absent one and an empty one are both passed
// over. The fallback is returned as it is, even when empty.
std::string SingboxConfigBuilder::firstNonEmpty(std::initializer_list<std::optional<std::string>> candidates,
                                                std::string_view fallback)
{
    for (const auto &candidate : candidates) {
        if (candidate && !candidate->empty())
            return *candidate;
    }
    return std::string(fallback);
}

// "[2001:db8::1]:8443" gives the host "2001:db8::1" and port 8443, "example.com:8443" gives
// "example.com" and 8443, and "example.com" alone gets port 443. Brackets are handled first
// because the colons inside them do not mark a port.
SingboxConfigBuilder::HostPort SingboxConfigBuilder::splitHostPort(std::string_view input)
{
    const std::string_view text = text::trimmed(input);
    const auto port = [](std::string_view digits) { return outbound::portFromText(std::string(digits)); };
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        // An opening bracket without its partner leaves no way to tell where the address ends.
        if (close == std::string_view::npos)
            outbound::fail("invalid_host");
        const std::string_view after = text.substr(close + 1);
        return {std::string(text.substr(1, close - 1)),
                !after.empty() && after.front() == ':' ? port(after.substr(1)) : 443};
    }
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos)
        return {std::string(text), 443};
    return {std::string(text.substr(0, colon)), port(text.substr(colon + 1))};
}

std::string SingboxConfigBuilder::stripBrackets(std::string_view text)
{
    // The size test keeps a lone "[" from counting as a pair. "[::1]" gives "::1", while "[::1"
    // stays unchanged.
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']')
        return std::string(text.substr(1, text.size() - 2));
    return std::string(text);
}

// Brings the URL-safe alphabet and unpadded text to the standard form that the strict decoder in
// decodeB64Text takes.
std::string SingboxConfigBuilder::normalizeB64(std::string_view input)
{
    std::string text = text::withoutSpaces(input);
    for (char &c : text) {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
    }
    // Spaces are already gone here, as they would falsify the length. Six characters get two "=",
    // and a length divisible by four gets none.
    while (text.size() % 4 != 0)
        text.push_back('=');
    return text;
}

} // namespace morva
