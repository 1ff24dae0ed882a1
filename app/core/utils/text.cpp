/*
 * Trims, strips and converts text, with one definition of white space, isTrimmable, behind both
 * the UTF-16 and the UTF-8 functions. The UTF-8 side decodes only as much as it needs to recognise
 * a trimmable character, and reports its length in bytes so that callers can step over it. Bytes
 * that do not form such a character are kept, so malformed text passes through unchanged.
 */
#include "utils/text.h"

#include <charconv>

namespace morva::text {

bool isTrimmable(char32_t c)
{
    // Tab, line feed, vertical tab, form feed and carriage return.
    if (c >= 0x09 && c <= 0x0D)
        return true;
    switch (c) {
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF: return true;
    default: return c >= 0x2000 && c <= 0x200A;
    }
}

QStringView trimmed(QStringView text)
{
    // Every trimmable character lies in the Basic Multilingual Plane, so a
    // surrogate is never trimmed and UTF-16 units can be tested one by one.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmable(text[begin].unicode()))
        ++begin;
    while (end > begin && isTrimmable(text[end - 1].unicode()))
        --end;
    return text.mid(begin, end - begin);
}

namespace {

// Length of the UTF-8 sequence of a trimmable character starting at `pos`, or 0.
std::size_t trimmableAt(std::string_view s, std::size_t pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80)
        return isTrimmable(lead) ? 1 : 0;
    if ((lead & 0xE0) == 0xC0 && pos + 1 < s.size()) {
        const char32_t c = (char32_t(lead & 0x1F) << 6) | (byte(pos + 1) & 0x3F);
        // The lower bound rejects overlong forms. The bytes C2 A0 give U+00A0, a no-break space,
        // and so length 2.
        return (byte(pos + 1) & 0xC0) == 0x80 && c >= 0x80 && isTrimmable(c) ? 2 : 0;
    }
    if ((lead & 0xF0) == 0xE0 && pos + 2 < s.size()) {
        if ((byte(pos + 1) & 0xC0) != 0x80 || (byte(pos + 2) & 0xC0) != 0x80)
            return 0;
        const char32_t c
            = (char32_t(lead & 0x0F) << 12) | (char32_t(byte(pos + 1) & 0x3F) << 6) | (byte(pos + 2) & 0x3F);
        // The byte-order mark EF BB BF gives U+FEFF and so length 3; values under 0x800 would be
        // overlong.
        return c >= 0x800 && isTrimmable(c) ? 3 : 0;
    }
    // Reached by continuation bytes, cut-off sequences and four-byte leads; the last encode
    // characters beyond U+FFFF, none of which is trimmable.
    return 0;
}

// Start of the trimmable character that ends just before `end`, or `end`.
std::size_t trimmableBefore(std::string_view s, std::size_t end)
{
    for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
        // The length must match exactly: in " a" the blank two bytes back has length 1, not 2, so
        // it does not end at the text's end and nothing is cut.
        if (trimmableAt(s, end - length) == length)
            return end - length;
    }
    return end;
}

} // namespace

std::string_view trimmed(std::string_view s)
{
    std::size_t begin = 0;
    while (begin < s.size()) {
        const std::size_t length = trimmableAt(s, begin);
        if (length == 0)
            break;
        begin += length;
    }
    std::size_t end = s.size();
    while (end > begin) {
        const std::size_t start = trimmableBefore(s, end);
        if (start == end || start < begin)
            break;
        end = start;
    }
    return s.substr(begin, end - begin);
}

std::string withoutSpaces(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto byte = static_cast<unsigned char>(s[i]);
        // Gives the same result as the slower path below, since no character in this range is
        // trimmable.
        if (byte > 0x20 && byte < 0x80) { // the common case: printable ASCII
            out.push_back(s[i]);
            ++i;
            continue;
        }
        const std::size_t length = trimmableAt(s, i);
        if (length > 0) {
            i += length;
            continue;
        }
        // Copies one byte only; the continuation bytes that follow are not trimmable by
        // themselves, so the rest of the character comes through in later rounds.
        out.push_back(s[i]);
        ++i;
    }
    return out;
}

std::optional<std::int64_t> parseDecimal(std::string_view text)
{
    // from_chars takes a "-" but no "+", so the plus is removed here. The digit test then keeps
    // "+-5" from passing as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() < '0' || text.front() > '9')
            return std::nullopt;
    }
    std::int64_t value = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    // An empty text and an overflow set ec; a trailing character, as in "12a", leaves ptr short of
    // the end.
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// Changes only A to Z, whatever the locale, so the bytes of multi-byte UTF-8 characters stay
// intact.
std::string asciiLower(std::string_view text)
{
    std::string out(text);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

} // namespace morva::text
