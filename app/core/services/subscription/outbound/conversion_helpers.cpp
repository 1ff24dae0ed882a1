/*
 * Reads loosely typed JSON members as text and turns link text into ports, decoded text and parsed
 * JSON. Member lookups share one private function that treats a non-object parent, an absent key
 * and a null alike, so a caller picks its own default in one place. Bad input leaves as an
 * exception that carries a short code.
 */
#include "services/subscription/outbound/conversion_helpers.h"

#include "services/subscription/singbox_config_builder.h"
#include "utils/base64.h"
#include "utils/json_depth.h"
#include "utils/json_text.h"
#include "utils/text.h"
#include "utils/utf8.h"

namespace morva::outbound {

void fail(const char *code)
{
    throw SingboxConfigException(QString::fromLatin1(code));
}

void failInvalid()
{
    fail("invalid_profile");
}

std::string textForm(const Json &value)
{
    return json::textForm(value);
}

namespace {

const Json *member(const Json &object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return nullptr;
    return &*found;
}

} // namespace

std::optional<std::string> memberText(const Json &object, std::string_view key)
{
    const Json *value = member(object, key);
    if (!value)
        return std::nullopt;
    return textForm(*value);
}

std::string memberTextOrNull(const Json &object, std::string_view key)
{
    return memberText(object, key).value_or("null");
}

const Json &memberObject(const Json &object, std::string_view key)
{
    // Static because a reference to it is returned. When the member is an object, the reference
    // points into the caller's JSON instead and lives only as long as that does.
    static const Json kEmptyObject = Json::object();
    const Json *value = member(object, key);
    return value && value->is_object() ? *value : kEmptyObject;
}

int portFromText(const std::optional<std::string> &text)
{
    if (!text)
        return 443;
    // "8443" gives 8443, "abc" gives 443 and "70000" fails.
    const auto number = morva::text::parseDecimal(*text);
    if (!number)
        return 443;
    if (*number < 0 || *number > 65535)
        failInvalid();
    return static_cast<int>(*number);
}

std::string decodeB64Text(std::string_view text)
{
    auto decoded = base64::decodeStrict(SingboxConfigBuilder::normalizeB64(text));
    if (!decoded || !utf8::isValid(*decoded))
        failInvalid();
    return std::move(*decoded);
}

Json parseJson(std::string_view text)
{
    // Checked before the parser runs, so text nested too deeply is refused before a value is built
    // from it.
    if (!json::nestingWithin(text))
        failInvalid();
    Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded())
        failInvalid();
    return parsed;
}

} // namespace morva::outbound
