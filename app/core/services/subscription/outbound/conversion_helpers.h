#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

// Helpers that the protocol converters share; every failure is a
// SingboxConfigException.
namespace morva::outbound {

using Json = nlohmann::ordered_json;

[[noreturn]] void fail(const char *code);
[[noreturn]] void failInvalid();

// Plain text form of a JSON value: a text as it is, a number or a boolean as
// written (443 gives "443"), an array or object as compact JSON.
std::string textForm(const Json &value);

// Text form of member `key` of `object`; nothing when `object` is not an
// object or the member is absent or null.
std::optional<std::string> memberText(const Json &object, std::string_view key);
// The same, with the text "null" for an absent or null member.
std::string memberTextOrNull(const Json &object, std::string_view key);

// Member `key` when it is an object, else an empty object.
const Json &memberObject(const Json &object, std::string_view key);

// A port given as text: 443 when absent or not a decimal number; a number
// outside 0-65535 cannot be a port and fails as "invalid_profile".
int portFromText(const std::optional<std::string> &text);

// normalizeB64, strict Base64 and UTF-8 in one step; "invalid_profile" on failure.
std::string decodeB64Text(std::string_view text);

// Parses JSON text with bounded nesting; "invalid_profile" when it is not JSON.
Json parseJson(std::string_view text);

} // namespace morva::outbound
