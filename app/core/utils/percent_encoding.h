#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morva::percent {

enum class Plus { keep, asSpace };

// Decodes "%XX" escapes; a "%" not followed by two hexadecimal digits fails.
// The result must be well-formed UTF-8, else nothing. Characters that are not
// escaped are copied as they are (including non-ASCII text).
std::optional<std::string> decode(std::string_view text, Plus plus = Plus::keep);

// Whether every "%" starts a well-formed escape.
bool escapesWellFormed(std::string_view text);

} // namespace morva::percent
