#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace morva {

// JSON that keeps the order of members as written or received.
using Json = nlohmann::ordered_json;

// Parses text as JSON; nothing when it is not valid JSON.
inline std::optional<Json> parseJson(const QString &text)
{
    Json parsed = Json::parse(text.toStdString(), nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

inline QString compactJson(const Json &value)
{
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// The member `key` of an object when it is text.
inline std::optional<QString> textMember(const Json &object, const char *key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

} // namespace morva
