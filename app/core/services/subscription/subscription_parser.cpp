/*
 * Turns a subscription's body into profiles and its headers into usage figures. parseBody undoes
 * an outer Base64 layer if there is one, looks at the first visible character and sends the text
 * to parseHappJson for '[' or '{', otherwise to parseUriList. Both give each profile a name and a
 * usable flag, with remarkIsFake as the shared name test, and keep the source text for later
 * conversion. parseHeaders is a separate path that fills a SubscriptionInfo. The functions share
 * nothing but constants, so they can be called in any order.
 */
#include "services/subscription/subscription_parser.h"

#include "utils/base64.h"
#include "utils/json_depth.h"
#include "utils/json_text.h"
#include "utils/percent_encoding.h"
#include "utils/text.h"
#include "utils/utf8.h"

#include <QDateTime>

#include <array>
#include <limits>

namespace morva {

namespace {

using Json = nlohmann::ordered_json;

// Matched case-sensitively at the start of a line. A socks link becomes a profile here, although
// SingboxConfigBuilder::fromUri answers it with "unsupported_scheme:socks".
constexpr std::array<QLatin1StringView, 5> kLinkPrefixes
    = {QLatin1StringView("vless://"), QLatin1StringView("vmess://"), QLatin1StringView("trojan://"),
       QLatin1StringView("ss://"), QLatin1StringView("socks://")};

// Keep these in lower case: remarkIsFake lowers the remark before it searches, so a capital letter
// here would never match.
constexpr std::array<QLatin1StringView, 3> kPlaceholderKeywords
    = {QLatin1StringView("not supported"), QLatin1StringView("limit of devices"), QLatin1StringView("devices reached")};

const QString kPlaceholderLinkMarker = QStringLiteral("@0.0.0.0:1");
const QString kDefaultName = QStringLiteral("Server");

bool startsWithLinkPrefix(QStringView text)
{
    for (const auto prefix : kLinkPrefixes) {
        if (text.startsWith(prefix))
            return true;
    }
    return false;
}

// Strict Base64 of UTF-8 text; line feeds and carriage returns are skipped
// when `skipLineBreaks` is set.
std::optional<QString> decodeBase64Text(QStringView encoded, bool skipLineBreaks)
{
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(encoded.size()));
    for (const QChar c : encoded) {
        if (skipLineBreaks && (c == u'\n' || c == u'\r'))
            continue;
        // Checked before the cast to char, which would cut off the high byte: U+0141 would turn
        // into 0x41 and pass as the Base64 letter 'A'.
        if (c.unicode() > 0x7F)
            return std::nullopt;
        ascii.push_back(static_cast<char>(c.unicode()));
    }
    const auto bytes = base64::decodeStrict(ascii);
    // Ordinary text can happen to be well-formed Base64. Requiring UTF-8 turns away results that
    // are plainly binary, and the callers then fall back to the original text.
    if (!bytes || !utf8::isValid(*bytes))
        return std::nullopt;
    return text::toQString(*bytes);
}

QStringView withoutLeadingSpace(QStringView text)
{
    qsizetype begin = 0;
    while (begin < text.size() && text::isTrimmable(text[begin].unicode()))
        ++begin;
    return text.mid(begin);
}

QString nameFromRemark(QStringView line, int lineNumber)
{
    const qsizetype hash = line.indexOf(u'#');
    if (hash < 0 || hash == line.size() - 1)
        return kDefaultName;
    const auto decoded = percent::decode(text::toStd(line.mid(hash + 1)));
    if (!decoded) {
        throw SubscriptionParseError("line " + std::to_string(lineNumber)
                                     + ": remark has a malformed percent-escape or is not UTF-8");
    }
    return text::toQString(*decoded);
}

// The error text of the JSON library without its "[json.exception...]" tag.
std::string jsonErrorText(const std::exception &error)
{
    std::string_view message = error.what();
    // The tag ends at the first "] ", and both of those characters go with it. A message that does
    // not open with '[' is returned whole.
    const std::size_t tagEnd = message.find("] ");
    if (!message.empty() && message.front() == '[' && tagEnd != std::string_view::npos)
        message.remove_prefix(tagEnd + 2);
    return std::string(message);
}

QString entryName(const Json &entry)
{
    // "remarks" wins over "remark". A null moves on to the next key, but an empty text ends the
    // search with the default name.
    for (const char *key : {"remarks", "remark"}) {
        const auto found = entry.find(key);
        if (found == entry.end() || found->is_null())
            continue;
        const QString name = text::toQString(json::textForm(*found));
        // A profile always has a name to show and to be chosen by.
        return name.isEmpty() ? kDefaultName : name;
    }
    return kDefaultName;
}

// Member `key` of `object` when it is present and not null, checked to have
// the expected type.
const Json *optionalMember(const Json &object, const char *key, Json::value_t expected, const char *what)
{
    // The returned pointer refers into object, so it is good only while that object lives and is
    // not modified.
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return nullptr;
    if (found->type() != expected)
        throw SubscriptionParseError(std::string(what));
    return &*found;
}

bool hasPlaceholderEndpoint(const Json *endpoints)
{
    if (!endpoints)
        return false;
    for (const Json &endpoint : *endpoints) {
        if (!endpoint.is_object())
            continue;
        const auto address = endpoint.find("address");
        const auto port = endpoint.find("port");
        // JSON values of different types compare as unequal, so neither member needs a type check
        // first.
        if ((address != endpoint.end() && *address == "0.0.0.0") || (port != endpoint.end() && *port == 1))
            return true;
    }
    return false;
}

} // namespace

QList<VpnProfile> SubscriptionParser::parseBody(const QString &body)
{
    const QString trimmedBody = text::trimmed(body).toString();
    const std::optional<QString> decoded = tryBase64(trimmedBody);
    // Both operands are const lvalues, so this binds to one of the two locals without a copy.
    const QString &working = decoded ? *decoded : trimmedBody;
    // Decoded text may itself begin with blanks, so they are skipped for the peek only; the parser
    // still receives the full text. Text that is neither JSON nor links yields an empty list, not
    // an error.
    const QStringView start = withoutLeadingSpace(working);
    if (start.startsWith(u'[') || start.startsWith(u'{'))
        return parseHappJson(working);
    return parseUriList(working);
}

std::optional<QString> SubscriptionParser::tryBase64(const QString &trimmedBody)
{
    // A list that opens with some other line, such as a "#" comment, gets past this test. Strict
    // decoding then fails on the '#' and parseBody reads the body as plain text.
    if (trimmedBody.startsWith(u'[') || trimmedBody.startsWith(u'{') || startsWithLinkPrefix(trimmedBody))
        return std::nullopt;
    return decodeBase64Text(trimmedBody, /*skipLineBreaks=*/true);
}

QList<VpnProfile> SubscriptionParser::parseUriList(const QString &text)
{
    QList<VpnProfile> profiles;
    int lineNumber = 0;
    for (const QStringView rawLine : QStringView(text).tokenize(u'\n')) {
        // Counted before any line is skipped, so the number in an error is the line's place in the
        // text passed in, blank lines included.
        ++lineNumber;
        const QStringView line = text::trimmed(rawLine);
        if (line.isEmpty() || !startsWithLinkPrefix(line))
            continue;
        QString name = nameFromRemark(line, lineNumber);
        // Has to be worked out before name is moved into the profile on the next line.
        const bool usable = !remarkIsFake(name) && !line.contains(kPlaceholderLinkMarker);
        // A link fills uri and leaves rawJson empty; parseHappJson does the reverse.
        // SingboxConfigBuilder picks its converter by which of the two is set.
        profiles.append(VpnProfile{std::move(name), std::nullopt, line.toString(), usable});
    }
    return profiles;
}

QList<VpnProfile> SubscriptionParser::parseHappJson(const QString &text)
{
    // json is only a view into this buffer, so utf8 must stay alive until parsing is done.
    const QByteArray utf8 = text.toUtf8();
    const std::string_view json(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    // Measured on the raw text before a tree is built, which also bounds the recursion of dump
    // further down.
    if (!json::nestingWithin(json))
        throw SubscriptionParseError("JSON nests deeper than " + std::to_string(json::kMaxNesting) + " levels");

    Json document;
    try {
        document = Json::parse(json);
    } catch (const Json::exception &error) {
        throw SubscriptionParseError("invalid JSON: " + jsonErrorText(error));
    }
    // A single configuration is wrapped so that it runs through the same loop. A bare value such
    // as 5 is wrapped too and fails there as "entry 1: not a JSON object".
    if (!document.is_array())
        document = Json::array({std::move(document)});

    QList<VpnProfile> profiles;
    profiles.reserve(static_cast<qsizetype>(document.size()));
    std::size_t index = 0;
    for (const Json &entry : document) {
        ++index;
        const std::string where = "entry " + std::to_string(index) + ": ";
        if (!entry.is_object())
            throw SubscriptionParseError(where + "not a JSON object");
        QString name = entryName(entry);
        bool fake = false;
        try {
            // jsonConfigIsFake does not know the entry's position, so its error is thrown again
            // with the prefix, for example: entry 2: "outbounds" is not an array.
            fake = jsonConfigIsFake(entry, name);
        } catch (const SubscriptionParseError &error) {
            throw SubscriptionParseError(where + error.what());
        }
        const std::string compact = entry.dump(-1, ' ', false, Json::error_handler_t::replace);
        profiles.append(VpnProfile{std::move(name), text::toQString(compact), std::nullopt, !fake});
    }
    return profiles;
}

bool SubscriptionParser::jsonConfigIsFake(const nlohmann::ordered_json &entry, const QString &name)
{
    // The name is tested first, so an entry with a placeholder name is kept as unusable even if
    // its "outbounds" has the wrong type and would otherwise throw.
    if (remarkIsFake(name))
        return true;
    const Json *outbounds = optionalMember(entry, "outbounds", Json::value_t::array, "\"outbounds\" is not an array");
    if (!outbounds)
        return false;
    for (const Json &outbound : *outbounds) {
        if (!outbound.is_object())
            continue;
        const auto tag = outbound.find("tag");
        if (tag == outbound.end() || *tag != "proxy")
            continue;
        const Json *settings
            = optionalMember(outbound, "settings", Json::value_t::object, "\"settings\" is not an object");
        if (!settings)
            continue;
        const Json *vnext = optionalMember(*settings, "vnext", Json::value_t::array, "\"vnext\" is not an array");
        // Both members are fetched before either is examined, so a "servers" of the wrong type
        // throws even when "vnext" already holds a placeholder.
        const Json *servers = optionalMember(*settings, "servers", Json::value_t::array, "\"servers\" is not an array");
        if (hasPlaceholderEndpoint(vnext) || hasPlaceholderEndpoint(servers))
            return true;
    }
    return false;
}

bool SubscriptionParser::remarkIsFake(const QString &remark)
{
    const QString lower = remark.toLower();
    for (const auto keyword : kPlaceholderKeywords) {
        if (lower.contains(keyword))
            return true;
    }
    return false;
}

QString SubscriptionParser::decodeBase64Header(const QString &value)
{
    static const QLatin1StringView kPrefix("base64:");
    if (!value.startsWith(kPrefix))
        return value;
    // "base64:SGk=" gives "Hi". If decoding fails, the value comes back with its prefix; a line
    // break inside the encoded part is enough for that.
    return decodeBase64Text(QStringView(value).mid(kPrefix.size()), /*skipLineBreaks=*/false).value_or(value);
}

SubscriptionInfo SubscriptionParser::parseHeaders(const QMap<QString, QString> &headers)
{
    QMap<QString, QString> byLowerName;
    // Keys that differ only in case collapse into one, and the later in QMap order wins:
    // "announce" replaces "Announce".
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        byLowerName.insert(it.key().toLower(), it.value());

    SubscriptionInfo info;
    const auto userInfo = byLowerName.constFind(QStringLiteral("subscription-userinfo"));
    if (userInfo != byLowerName.cend()) {
        // From "upload=5; download=2048; total=4096; expire=0" usedBytes becomes 2048 and
        // totalBytes 4096; upload is passed over and no date is set. A piece without exactly one
        // '=' is skipped.
        for (const QStringView rawPiece : QStringView(*userInfo).tokenize(u';')) {
            const QList<QStringView> parts = text::trimmed(rawPiece).split(u'=');
            if (parts.size() != 2)
                continue;
            const QStringView key = text::trimmed(parts[0]);
            // An unreadable number counts as 0, which sets a byte figure to 0 but leaves expiresAt
            // alone.
            const std::int64_t value = text::parseDecimal(text::toStd(text::trimmed(parts[1]))).value_or(0);
            if (key == u"download") {
                info.usedBytes = value;
            } else if (key == u"total") {
                info.totalBytes = value;
            } else if (key == u"expire") {
                // A later "expire" that is 0 leaves an earlier date in place,
                // as only a positive figure names a date.
                if (value <= 0)
                    continue;
                // Largest number of seconds that can be multiplied by 1000 without overflowing 64
                // bits. Anything above it yields an invalid QDateTime, which the check below
                // reports as out of range.
                constexpr std::int64_t kMaxSeconds = std::numeric_limits<std::int64_t>::max() / 1000;
                const QDateTime expires
                    = value <= kMaxSeconds ? QDateTime::fromMSecsSinceEpoch(value * 1000, Qt::LocalTime) : QDateTime();
                if (!expires.isValid() || expires.date().year() > 9999)
                    throw SubscriptionParseError("expire " + std::to_string(value) + " is outside the date range");
                info.expiresAt = expires;
            }
        }
    }
    const auto title = byLowerName.constFind(QStringLiteral("profile-title"));
    if (title != byLowerName.cend())
        info.profileTitle = decodeBase64Header(*title);
    const auto announce = byLowerName.constFind(QStringLiteral("announce"));
    if (announce != byLowerName.cend())
        info.announce = decodeBase64Header(*announce);
    const auto interval = byLowerName.constFind(QStringLiteral("profile-update-interval"));
    if (interval != byLowerName.cend())
        info.updateInterval = interval->trimmed();
    return info;
}

} // namespace morva
