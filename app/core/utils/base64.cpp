/*
 * Decodes Base64 in one pass, using a 256-entry table built at compile time that maps each byte to
 * its six-bit value or to kInvalid. The output is returned only once the entire text has passed.
 */
#include "utils/base64.h"

#include <array>
#include <cstdint>

namespace morva::base64 {

namespace {

constexpr std::int8_t kInvalid = -1;

constexpr std::array<std::int8_t, 256> makeTable()
{
    std::array<std::int8_t, 256> table{};
    for (auto &entry : table)
        entry = kInvalid;
    const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    // Both alphabets share the values 62 and 63, which is why mixed input decodes.
    table['+'] = 62;
    table['-'] = 62;
    table['/'] = 63;
    table['_'] = 63;
    return table;
}

constexpr auto kTable = makeTable();

} // namespace

std::optional<std::string> decodeStrict(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    // At most two "=" are taken off; a third stays in the data, where the table rejects it.
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    const std::size_t dataLength = text.size() - padding;

    // Six bits per character, rounded down to whole bytes: "QUI=" has 3 data characters, 18 bits,
    // so 2 bytes, "AB".
    std::string out(dataLength * 6 / 8, '\0');
    std::size_t written = 0;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (std::size_t i = 0; i < dataLength; ++i) {
        const std::int8_t value = kTable[static_cast<unsigned char>(text[i])];
        if (value == kInvalid)
            return std::nullopt;
        // Older bits run off the top of the unsigned buffer harmlessly, since fewer than eight are
        // pending before each shift.
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out[written++] = static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    // Three "=" (a group with a single character) can never be valid; the
    // count check above already rejects a fourth-position-only group.
    if (padding > 0 && dataLength % 4 + padding != 4)
        return std::nullopt;
    return out;
}

} // namespace morva::base64
