#pragma once

#include "models/subscription_info.h"
#include "models/vpn_profile.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <stdexcept>

namespace morva {

// Why a subscription document (or its headers) could not be read. The whole
// document fails: there is never a partial result. `what()` describes the
// fault in a few words; the fetch reports it after "parse_error: ".
class SubscriptionParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a subscription: the body into profiles, the headers into usage data.
// The body is a list of share links, that list in Base64, or a JSON array (or
// single object) of Xray client configurations. Placeholder entries, which a
// service sends to say "update the app" or "too many devices", are kept and
// marked unusable. Stateless; every operation is a pure function and reports a
// malformed input by throwing SubscriptionParseError (only where noted).
class SubscriptionParser {
public:
    // All profiles, usable or not, in document order. Throws.
    static QList<VpnProfile> parseBody(const QString &body);

    // Reads "subscription-userinfo", "profile-title", "announce" and
    // "profile-update-interval" (kept as text; see refreshIntervalFor) (names in
    // any letter case). Throws only when "expire" is outside the date range
    // that can be shown (after the year 9999).
    static SubscriptionInfo parseHeaders(const QMap<QString, QString> &headers);

    // The text after a "base64:" prefix decoded, or `value` unchanged when the
    // prefix is missing or the rest is not strict Base64 of UTF-8.
    static QString decodeBase64Header(const QString &value);

    // The decoded text of a Base64 body (line breaks allowed), or nothing.
    static std::optional<QString> tryBase64(const QString &trimmedBody);

    // Profiles of the lines that start with a known link prefix. Throws on a
    // remark with a malformed percent-escape or one that is not UTF-8.
    static QList<VpnProfile> parseUriList(const QString &text);

    // Profiles of a JSON array of Xray configurations (or one configuration).
    // Throws on invalid JSON and on values of the wrong type.
    static QList<VpnProfile> parseHappJson(const QString &text);

    // Whether a JSON entry is a placeholder: by its name, or by a proxy
    // outbound pointing at 0.0.0.0 or port 1. Throws on values of the wrong type.
    static bool jsonConfigIsFake(const nlohmann::ordered_json &entry, const QString &name);

    static bool remarkIsFake(const QString &remark);
};

} // namespace morva
