#pragma once

#include <string_view>

namespace morva::utf8 {

// Well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing
// above U+10FFFF, no truncated sequence.
bool isValid(std::string_view bytes);

} // namespace morva::utf8
