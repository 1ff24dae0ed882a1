#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morva {

// The parts of an RFC 3986 URI that share links use.
struct ParsedUri {
    std::string scheme; // lower-cased
    bool hasAuthority = false;
    std::string userInfo;                // as written (escapes kept)
    std::string host;                    // escapes decoded, lower-cased, IPv6 brackets removed
    std::optional<int> port;             // only when the URI names one
    std::string path;                    // as written
    std::optional<std::string> query;    // as written, without "?"
    std::optional<std::string> fragment; // as written, without "#"
};

// Parses `text` by the RFC 3986 grammar: every character must be allowed in
// its component and every "%" must start an escape; an IP literal must be a
// valid IPv6 address (or IPvFuture); the port must be digits within 0-65535.
// Nothing when the text is not such a URI.
//
// The fragment is the one exception: share links carry the server's display
// name there, often as raw text with blanks or emoji, and nothing reads it
// through this parser, so any text after the first "#" is accepted.
std::optional<ParsedUri> parseUri(std::string_view text);

} // namespace morva
