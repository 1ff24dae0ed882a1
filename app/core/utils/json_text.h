#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace morva::json {

// Plain text form of a JSON value: a text as it is, a number or a boolean as
// written (443 gives "443"), null as "null", an array or object as compact JSON.
std::string textForm(const nlohmann::ordered_json &value);

} // namespace morva::json
