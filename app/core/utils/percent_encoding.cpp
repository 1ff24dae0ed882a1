/*
 * Decodes percent-escapes and checks their form, with one digit helper behind both. Decoding works
 * on bytes and judges the text encoding only at the end.
 */
#include "utils/percent_encoding.h"

#include "utils/utf8.h"

namespace morva::percent {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::string> decode(std::string_view text, Plus plus)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && plus == Plus::asSpace) {
            out.push_back(' ');
        } else if (c == '%') {
            // The escape needs three characters counting the "%", so this test keeps the two reads
            // below inside the text.
            if (text.size() - i < 3)
                return std::nullopt;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    // Checked on the whole result because one character may span several escapes: "%C3%A9" is a
    // single letter, while "%C3" alone fails.
    if (!utf8::isValid(out))
        return std::nullopt;
    return out;
}

bool escapesWellFormed(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        // The length test must come first; it stops the evaluation before the digits are read past
        // the end.
        if (text.size() - i < 3 || hexValue(text[i + 1]) < 0 || hexValue(text[i + 2]) < 0)
            return false;
        i += 2;
    }
    return true;
}

} // namespace morva::percent
