/*
 * Parses a query into a sorted map, piece by piece, and reads values back out of it. One
 * undecodable key or value makes the whole parse fail, so a caller gets either all the parameters
 * or none.
 */
#include "utils/form_query.h"

#include "utils/percent_encoding.h"

namespace morva {

std::optional<QueryParams> QueryParams::parse(std::string_view query)
{
    QueryParams params;
    while (true) {
        const std::size_t amp = query.find('&');
        // Without a further "&", amp is npos and the piece is the whole rest.
        const std::string_view piece = query.substr(0, amp);
        // Empty pieces are skipped, so "a=1&&b=2" gives two entries.
        if (!piece.empty()) {
            const std::size_t eq = piece.find('=');
            const std::string_view rawKey = piece.substr(0, eq);
            const std::string_view rawValue = eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1);
            // Decoding comes after splitting, so an escaped "%26" or "%3D" stays part of the text
            // instead of separating.
            auto key = percent::decode(rawKey, percent::Plus::asSpace);
            auto value = percent::decode(rawValue, percent::Plus::asSpace);
            if (!key || !value)
                return std::nullopt;
            params.set(std::move(*key), std::move(*value));
        }
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
    return params;
}

std::optional<std::string> QueryParams::value(std::string_view key) const
{
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        return std::nullopt;
    return found->second;
}

std::string QueryParams::valueOr(std::string_view key, std::string_view fallback) const
{
    auto found = value(key);
    return found ? std::move(*found) : std::string(fallback);
}

void QueryParams::set(std::string key, std::string value)
{
    // Plain insert would keep the first value of a repeated key.
    m_entries.insert_or_assign(std::move(key), std::move(value));
}

} // namespace morva
