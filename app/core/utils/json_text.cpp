/*
 * Strings are returned without quotes or escapes; other values go through the JSON library's
 * serializer.
 */
#include "utils/json_text.h"

namespace morva::json {

std::string textForm(const nlohmann::ordered_json &value)
{
    if (value.is_string())
        return value.get<std::string>();
    // The replace handler substitutes invalid UTF-8 inside nested strings, where the default would
    // throw.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace morva::json
