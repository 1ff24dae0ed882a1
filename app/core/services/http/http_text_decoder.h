#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

namespace morva {

// The reply body cannot be turned into text.
class TextDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decodes a reply body with the character set its "content-type" declares;
// without one, UTF-8 for application/json and Latin-1 for anything else (also
// without a "content-type"). Throws TextDecodingError for an unparseable
// "content-type", an unsupported character set or bytes invalid in that set.
QString decodeHttpBody(const QByteArray &body, const std::optional<QByteArray> &contentType);

} // namespace morva
