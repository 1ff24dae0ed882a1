#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace morva {

// Query parameters of a link, decoded form-style. A key that repeats keeps
// its last value; a key without "=" has the empty text as its value.
class QueryParams {
public:
    // Splits on "&" and at the first "=" of each piece; "+" becomes a blank and
    // percent-escapes are decoded. Nothing when an escape is malformed or a
    // decoded text is not UTF-8.
    static std::optional<QueryParams> parse(std::string_view query);

    // The value of `key` (case-sensitive), or nothing when absent.
    std::optional<std::string> value(std::string_view key) const;
    std::string valueOr(std::string_view key, std::string_view fallback) const;

    void set(std::string key, std::string value);

private:
    std::map<std::string, std::string, std::less<>> m_entries;
};

} // namespace morva
