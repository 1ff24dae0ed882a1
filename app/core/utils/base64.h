#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morva::base64 {

// Strict RFC 4648 decoding. Both the standard ("+", "/") and the URL-safe
// ("-", "_") alphabet are accepted, even mixed; the length must be a multiple
// of four with at most two "=" at the very end. Any other character,
// including white space and line breaks, makes the text not Base64.
std::optional<std::string> decodeStrict(std::string_view text);

} // namespace morva::base64
