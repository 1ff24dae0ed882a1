/*
 * Turns the bytes of a reply body into text. The content type is split into a media type and an
 * optional charset, which together pick the decoder; a bad header, an unknown charset and
 * undecodable bytes each end in a TextDecodingError. An absent header falls back to Latin-1, while
 * a present but empty one is an error.
 */
#include "services/http/http_text_decoder.h"

#include <QList>
#include <QStringDecoder>

namespace morva {

namespace {

// RFC 9110 token characters.
bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum && !QByteArrayView("!#$%&'*+-.^_`|~").contains(c))
            return false;
    }
    return true;
}

struct MediaType {
    QByteArray type; // lower-cased "type/subtype"
    std::optional<QByteArray> charset;
};

TextDecodingError badContentType()
{
    return TextDecodingError("the content-type header cannot be parsed");
}

QByteArray unquote(QByteArray value)
{
    if (value.size() < 2 || !value.startsWith('"') || !value.endsWith('"'))
        return value;
    QByteArray plain;
    for (qsizetype i = 1; i + 1 < value.size(); ++i) {
        // A backslash is dropped and the character after it kept, so "a\b" in quotes gives ab. The
        // bound keeps the closing quote from being taken as the escaped character: a backslash
        // right before it stays as it is.
        if (value[i] == '\\' && i + 2 < value.size())
            ++i;
        plain.append(value[i]);
    }
    return plain;
}

MediaType parseContentType(const QByteArray &header)
{
    const QList<QByteArray> parts = header.split(';');
    MediaType media;
    media.type = parts.first().trimmed().toLower();
    const qsizetype slash = media.type.indexOf('/');
    // A missing slash (-1) and an empty type (0) both fail the first test. An empty subtype or a
    // second slash fails isToken.
    if (slash <= 0 || !isToken(media.type.left(slash)) || !isToken(media.type.mid(slash + 1)))
        throw badContentType();

    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        if (parameter.isEmpty())
            continue;
        const qsizetype equals = parameter.indexOf('=');
        if (equals <= 0)
            throw badContentType();
        const QByteArray name = parameter.left(equals).trimmed().toLower();
        if (!isToken(name))
            throw badContentType();
        // When charset is given more than once, the last one wins.
        if (name == "charset")
            media.charset = unquote(parameter.mid(equals + 1).trimmed());
    }
    return media;
}

} // namespace

QString decodeHttpBody(const QByteArray &body, const std::optional<QByteArray> &contentType)
{
    QByteArray charset = "ISO-8859-1";
    if (contentType) {
        const MediaType media = parseContentType(*contentType);
        if (media.charset)
            charset = *media.charset;
        else if (media.type == "application/json")
            charset = "UTF-8";
    }

    // Stateless makes a multi-byte sequence cut off at the end of the body an error instead of
    // input held back for a next call.
    QStringDecoder decoder(charset.constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        throw TextDecodingError(
            QStringLiteral("unsupported character set \"%1\"").arg(QString::fromLatin1(charset)).toStdString());
    // The conversion runs when the result is assigned to the QString, so hasError() means
    // something only after this line.
    QString text = decoder.decode(body);
    if (decoder.hasError())
        throw TextDecodingError(
            QStringLiteral("the body is not valid %1").arg(QString::fromLatin1(charset)).toStdString());
    return text;
}

} // namespace morva
