#pragma once

#include <QString>

#include <optional>

namespace morva {

// The flag of a two-letter country code ("de" and "DE" give U+1F1E9 U+1F1EA):
// each UTF-16 unit, upper-cased, becomes the regional indicator it stands for.
// A text that is not exactly two units long comes back unchanged.
QString countryFlag(const QString &code);

// The flag a server name (remark) begins with, or the flag of the country its
// name begins with ("Germany 2" gives the German flag); nothing otherwise.
std::optional<QString> guessRemarkFlag(const QString &remark);

// The server name without a leading flag and the separators after it
// ("🇩🇪 — Berlin" gives "Berlin"); any other name only trimmed.
QString remarkLabel(const QString &remark);

} // namespace morva
