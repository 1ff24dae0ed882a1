#pragma once

#include "models/vpn_profile.h"
#include "utils/form_query.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <exception>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morva {

// A sing-box outbound object. Member order is part of the format, so the
// object keeps insertion order.
using Outbound = nlohmann::ordered_json;

// The one failure of the conversion. `code` is a short lower-case code such as
// "missing_uuid" or "unsupported_scheme:socks".
class SingboxConfigException : public std::exception {
public:
    explicit SingboxConfigException(QString errorCode);

    // "SingboxConfigException(" + code + ")"
    QString toString() const;
    const char *what() const noexcept override;

    QString code;

private:
    std::string m_text;
};

// Turns one server profile (a share link or a whole Xray client configuration)
// into the sing-box outbound object that the helper daemon runs. Every
// operation is a pure function of its input and throws nothing but
// SingboxConfigException. Links and JSON are UTF-8 text.
class SingboxConfigBuilder {
public:
    struct HostPort {
        std::string host;
        int port = 443;
    };
    using TextList = std::vector<std::string>;

    // The entry point: the link when the profile has a non-blank `uri`, else the
    // Xray configuration in `rawJson`; "empty_profile" when it has neither. Any
    // failure other than a specific code becomes "invalid_profile".
    //
    // Whatever it returns, the helper daemon accepts and sing-box starts with:
    // values either would refuse fail here with their own code
    // ("invalid_reality_key", "invalid_reality_short_id", "invalid_ss_key",
    // "unsupported_plugin", "invalid_plugin_opts", else "invalid_profile").
    static Outbound outboundFor(const VpnProfile &profile);

    // Compact JSON text of an outbound, as the daemon receives it.
    static QByteArray toCompactJson(const Outbound &outbound);

    // Share links. `fromUri` dispatches on the scheme (any letter case).
    static Outbound fromUri(std::string_view link);
    static Outbound vlessFromUri(std::string_view link);
    static Outbound vmessFromUri(std::string_view link);
    static Outbound trojanFromUri(std::string_view link);
    static Outbound shadowsocksFromUri(std::string_view link);

    // Xray client configurations: converts the proxy outbound of `configJson`.
    static Outbound fromXray(std::string_view configJson);
    // Adds "tls" and "transport" from an Xray `streamSettings` object.
    // `address` is the server address before bracket removal.
    static void applyXrayStream(Outbound &outbound, const nlohmann::ordered_json &stream, const std::string &address);

    // Blocks shared by both forms.
    static std::optional<Outbound> tlsFromParams(std::string_view host, const QueryParams &params,
                                                 bool defaultTls = false);
    static std::optional<Outbound> transportFromParams(const QueryParams &params);
    static std::optional<Outbound> transport(std::string_view type, std::string_view host, std::string_view path,
                                             std::string_view serviceName = {});
    static Outbound tlsBlock(const std::optional<TextList> &alpn, std::string_view fingerprint,
                             std::string_view serverName);
    // uTLS fingerprint "chrome" when `fingerprint` is empty. Fails for a public
    // key or short id that sing-box cannot read.
    static Outbound realityTlsBlock(std::string_view serverName, std::string_view fingerprint,
                                    std::string_view publicKey, std::string_view shortId);

    // Small text helpers.
    static std::optional<TextList> splitCsv(std::optional<std::string_view> value);
    // A JSON value: null gives nothing, an array its elements' texts, anything
    // else its text form split on commas.
    static std::optional<TextList> splitCsv(const nlohmann::ordered_json &value);
    static std::string firstNonEmpty(std::initializer_list<std::optional<std::string>> candidates,
                                     std::string_view fallback);
    static HostPort splitHostPort(std::string_view text);
    static std::string stripBrackets(std::string_view text);
    static std::string normalizeB64(std::string_view text);
};

} // namespace morva
