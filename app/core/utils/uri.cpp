/*
 * Splits a URI from the outside in: fragment, query, scheme, authority, and what remains is the
 * path. The first part that breaks its rule makes the whole parse fail. The user info, query,
 * fragment and path are stored still percent-encoded, for the caller to decode; the host is stored
 * ready to use, and the scheme and host in lower case. parseAuthority fills the same ParsedUri
 * that parseUri returns.
 */
#include "utils/uri.h"

#include "utils/percent_encoding.h"
#include "utils/text.h"

#include <arpa/inet.h>

namespace morva {

namespace {

// Plain comparisons keep these tests to ASCII, independent of the locale and of whether char is
// signed.
bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isUnreserved(char c)
{
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelim(char c)
{
    return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

// Whether every character is unreserved, a sub-delimiter, one of `extra`, or
// part of a well-formed percent-escape.
bool onlyAllowed(std::string_view text, std::string_view extra)
{
    // A "%" passes here and is judged by escapesWellFormed afterwards. Non-ASCII bytes fail, so
    // such text must arrive escaped.
    for (const char c : text) {
        if (!isUnreserved(c) && !isSubDelim(c) && c != '%' && extra.find(c) == std::string_view::npos)
            return false;
    }
    return percent::escapesWellFormed(text);
}

bool validScheme(std::string_view scheme)
{
    if (scheme.empty() || !isAlpha(scheme.front()))
        return false;
    for (const char c : scheme) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

bool validIpLiteral(std::string_view inside)
{
    if (!inside.empty() && (inside.front() == 'v' || inside.front() == 'V')) {
        // IPvFuture: "v" 1*HEXDIG "." 1*( unreserved / sub-delims / ":" )
        const std::size_t dot = inside.find('.');
        // The dot must be at index 2 or later to leave room for a digit after the "v": "v1.x"
        // passes, "v.x" does not.
        if (dot == std::string_view::npos || dot < 2 || dot + 1 == inside.size())
            return false;
        for (std::size_t i = 1; i < dot; ++i) {
            if (!isHexDigit(inside[i]))
                return false;
        }
        for (const char c : inside.substr(dot + 1)) {
            if (!isUnreserved(c) && !isSubDelim(c) && c != ':')
                return false;
        }
        return true;
    }
    // inet_pton needs a terminated string, which a view into the URI does not provide.
    const std::string address(inside);
    in6_addr parsed{};
    return inet_pton(AF_INET6, address.c_str(), &parsed) == 1;
}

bool parseAuthority(std::string_view authority, ParsedUri &uri)
{
    // Splitting at the last "@" leaves an earlier one in the user info, where onlyAllowed rejects
    // it.
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view userInfo = authority.substr(0, at);
        if (!onlyAllowed(userInfo, ":"))
            return false;
        uri.userInfo = std::string(userInfo);
        authority.remove_prefix(at + 1);
    }

    std::string_view portText;
    bool hasPort = false;
    // Brackets are handled first because an IPv6 address contains colons, which the other branch
    // would take for the start of a port.
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return false;
        const std::string_view inside = authority.substr(1, close - 1);
        if (!validIpLiteral(inside))
            return false;
        // The host is kept without its brackets: "[::1]:443" gives "::1" and port 443.
        uri.host = text::asciiLower(inside);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':')
                return false;
            hasPort = true;
            portText = after.substr(1);
        }
    } else {
        // A second colon ends up in the port text and fails the digit test, so an IPv6 address
        // without brackets is refused.
        const std::size_t colon = authority.find(':');
        const std::string_view host = authority.substr(0, colon);
        if (!onlyAllowed(host, ""))
            return false;
        auto decoded = percent::decode(host);
        if (!decoded)
            return false;
        // Lowering follows decoding so that escaped capitals are covered too: "%41" becomes "a".
        uri.host = text::asciiLower(*decoded);
        if (colon != std::string_view::npos) {
            hasPort = true;
            portText = authority.substr(colon + 1);
        }
    }

    // "host:" with an empty port is allowed and means the default port.
    if (hasPort && !portText.empty()) {
        // parseDecimal alone would accept a sign, as in "+443". With digits only, the number
        // cannot be negative and just the upper limit is left to check.
        for (const char c : portText) {
            if (!isDigit(c))
                return false;
        }
        const auto number = text::parseDecimal(portText);
        if (!number || *number > 65535)
            return false;
        uri.port = static_cast<int>(*number);
    }
    return true;
}

} // namespace

std::optional<ParsedUri> parseUri(std::string_view text)
{
    ParsedUri uri;

    // The fragment goes first because it may itself contain "?", ":" or "/", which the later
    // searches would take for separators.
    const std::size_t hash = text.find('#');
    if (hash != std::string_view::npos) {
        uri.fragment = std::string(text.substr(hash + 1));
        text = text.substr(0, hash);
    }
    // Likewise the query must be gone before the searches for ":" and "/", both of which it may
    // contain.
    const std::size_t question = text.find('?');
    if (question != std::string_view::npos) {
        const std::string_view query = text.substr(question + 1);
        if (!onlyAllowed(query, ":@/?"))
            return std::nullopt;
        uri.query = std::string(query);
        text = text.substr(0, question);
    }

    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || !validScheme(text.substr(0, colon)))
        return std::nullopt;
    uri.scheme = text::asciiLower(text.substr(0, colon));
    text.remove_prefix(colon + 1);

    if (text.substr(0, 2) == "//") {
        text.remove_prefix(2);
        const std::size_t slash = text.find('/');
        uri.hasAuthority = true;
        // A failure may leave uri partly filled, which does not matter because it is dropped.
        if (!parseAuthority(text.substr(0, slash), uri))
            return std::nullopt;
        // The path keeps its leading slash: "h:80/p" gives the authority "h:80" and the path "/p".
        // Without a slash the path is empty.
        text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
    }
    if (!onlyAllowed(text, ":@/"))
        return std::nullopt;
    uri.path = std::string(text);
    return uri;
}

} // namespace morva
