#pragma once

#include <string_view>

namespace morva::json {

// Deepest nesting that JSON from outside (a subscription, a service reply, the
// cached account) may have. Real documents stay below ten levels; the limit
// keeps the recursive parts of the JSON library (encoding, copying) far from
// the end of the stack.
inline constexpr int kMaxNesting = 128;

// Whether the arrays and objects in `text` nest no deeper than `maxDepth`.
// Brackets inside strings are not counted. The text need not be valid JSON.
bool nestingWithin(std::string_view text, int maxDepth = kMaxNesting);

} // namespace morva::json
