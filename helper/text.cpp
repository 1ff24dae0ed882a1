/*
 * Checks and trims UTF-8 text and parses decimal numbers without the locale. The validity check
 * and both trims share one strict decoder, sequenceLength, so they agree on what a character is.
 * Trimming returns a view into the caller's text, which must outlive it.
 */
#include "text.h"

#include <limits>

namespace morva::helper {

namespace {

// Length of the well-formed UTF-8 sequence at the start of bytes, 0 when malformed.
std::size_t sequenceLength(std::string_view bytes, char32_t *codePoint)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Reads the first byte unchecked, so bytes must not be empty; the callers' loops see to that.
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        // The smallest value that needs this many bytes, used below to refuse overlong forms.
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        // A continuation byte cannot start a sequence, nor can 0xF8 and above.
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: for C2 A0, 2 shifted by six is 0x80, and 0x20
        // makes it 0xA0, the no-break space.
        value = (value << 6) | (byte(i) & 0x3F);
    }
    // C0 80 decodes to 0, below its minimum of 0x80, and is refused; so are surrogates and values
    // beyond the Unicode range.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *codePoint = value;
    return length;
}

bool isSpaceSeparator(char32_t c)
{
    return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F
        || c == 0x3000;
}

bool isWhitespace(char32_t c)
{
    return c == 0x09 || isSpaceSeparator(c);
}

bool isLineBreak(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85;
}

template <typename Predicate> std::string_view trim(std::string_view text, Predicate shouldTrim)
{
    while (!text.empty()) {
        char32_t c = 0;
        const std::size_t length = sequenceLength(text, &c);
        // Malformed bytes end the trimming and stay in the text.
        if (length == 0 || !shouldTrim(c))
            break;
        text.remove_prefix(length);
    }
    while (!text.empty()) {
        std::size_t start = text.size() - 1;
        // Steps back over continuation bytes to the place where the last character should begin.
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        char32_t c = 0;
        const std::size_t length = sequenceLength(text.substr(start), &c);
        // The character must fill the whole tail. A space followed by a stray 0x80 decodes to
        // length 1 where 2 bytes remain, so nothing is cut.
        if (length != text.size() - start || !shouldTrim(c))
            break;
        text.remove_suffix(length);
    }
    return text;
}

} // namespace

bool isValidUtf8(std::string_view bytes)
{
    while (!bytes.empty()) {
        char32_t c = 0;
        const std::size_t length = sequenceLength(bytes, &c);
        if (length == 0)
            return false;
        bytes.remove_prefix(length);
    }
    return true;
}

std::string_view trimWhitespaceAndLineBreaks(std::string_view text)
{
    return trim(text, [](char32_t c) { return isWhitespace(c) || isLineBreak(c); });
}

std::string_view trimWhitespace(std::string_view text)
{
    return trim(text, isWhitespace);
}

std::optional<std::int64_t> parseSignedDecimal(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A bare sign has no digits and is refused like empty text.
    if (text.empty())
        return std::nullopt;
    // Accumulate as a negative number so that the minimum value fits too.
    constexpr std::int64_t minimum = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9')
            return std::nullopt;
        const int digit = ch - '0';
        // Tests for overflow before it can happen. With a minimum of -128, a value of -12 may take
        // the digit 8, as (-128 + 8) / 10 is -12, but not 9, which gives -11.
        if (value < (minimum + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The minimum has no positive counterpart, so negating it would overflow.
    if (value == minimum)
        return std::nullopt;
    return -value;
}

} // namespace morva::helper
