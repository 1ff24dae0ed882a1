#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morva::text {

// White space as the subscription formats understand it: the Unicode space
// characters plus the byte-order mark, which some services put in front of a body.
bool isTrimmable(char32_t codePoint);

// Removes trimmable characters at both ends.
QStringView trimmed(QStringView text);
// The same for UTF-8 text; invalid sequences are never trimmed.
std::string_view trimmed(std::string_view utf8);

// Removes every trimmable character (used before Base64 decoding).
std::string withoutSpaces(std::string_view utf8);

// A decimal integer with an optional sign and nothing else around it;
// nothing when the text is empty, holds another character or overflows.
std::optional<std::int64_t> parseDecimal(std::string_view text);

std::string asciiLower(std::string_view text);

inline std::string toStd(QStringView text)
{
    return text.toUtf8().toStdString();
}
inline QString toQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace morva::text
