#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace morva::helper {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// Trims the Unicode space separators, tab, and the line breaks LF, VT, FF, CR and
// NEL from both ends. The text must be valid UTF-8.
std::string_view trimWhitespaceAndLineBreaks(std::string_view text);

// Trims the Unicode space separators and tab only; line breaks stay.
std::string_view trimWhitespace(std::string_view text);

// An optional "+" or "-" followed by digits only; nothing on any other character,
// on no digit, or on overflow of a signed 64-bit value.
std::optional<std::int64_t> parseSignedDecimal(std::string_view text);

} // namespace morva::helper
