/*
 * Converts a stored server profile into a sing-box outbound object and its compact JSON text.
 * outboundFor is the entry: convertProfile picks the share link or the Xray JSON, fromUri hands a
 * link to the converter for its scheme, and the result is measured before it is returned. Callers
 * tell failures apart by the code in SingboxConfigException.
 */
#include "services/subscription/singbox_config_builder.h"

#include "services/subscription/outbound/accepted_values.h"
#include "utils/text.h"

namespace morva {

// m_text is built from code through toString, so code has to stay declared before m_text in the
// class: members initialise in declaration order.
SingboxConfigException::SingboxConfigException(QString errorCode)
    : code(std::move(errorCode))
    , m_text(toString().toStdString())
{
}

QString SingboxConfigException::toString() const
{
    return QStringLiteral("SingboxConfigException(") + code + QLatin1Char(')');
}

const char *SingboxConfigException::what() const noexcept
{
    return m_text.c_str();
}

namespace {

Outbound convertProfile(const VpnProfile &profile)
{
    try {
        if (profile.uri && !text::trimmed(*profile.uri).isEmpty())
            return SingboxConfigBuilder::fromUri(text::toStd(text::trimmed(*profile.uri)));
        if (profile.rawJson && !text::trimmed(*profile.rawJson).isEmpty())
            return SingboxConfigBuilder::fromXray(profile.rawJson->toStdString());
    } catch (const SingboxConfigException &) {
        // Has to precede the handler for std::exception, its base class, or a specific code such
        // as "missing_uuid" would be flattened to "invalid_profile".
        throw;
    } catch (const std::exception &) {
        // A JSON value of an unexpected type and the like.
        throw SingboxConfigException(QStringLiteral("invalid_profile"));
    }
    throw SingboxConfigException(QStringLiteral("empty_profile"));
}

} // namespace

Outbound SingboxConfigBuilder::outboundFor(const VpnProfile &profile)
{
    Outbound outbound = convertProfile(profile);
    // The daemon refuses a longer START payload before reading it.
    if (static_cast<std::size_t>(toCompactJson(outbound).size()) > outbound::kMaxOutboundBytes)
        throw SingboxConfigException(QStringLiteral("invalid_profile"));
    return outbound;
}

Outbound SingboxConfigBuilder::fromUri(std::string_view link)
{
    // Without "://" the whole text counts as the scheme.
    const std::size_t separator = link.find("://");
    const std::string scheme = text::asciiLower(link.substr(0, separator));
    if (scheme == "vless")
        return vlessFromUri(link);
    if (scheme == "vmess")
        return vmessFromUri(link);
    if (scheme == "trojan")
        return trojanFromUri(link);
    if (scheme == "ss")
        return shadowsocksFromUri(link);
    throw SingboxConfigException(QStringLiteral("unsupported_scheme:")
                                 + text::toQString(link.substr(0, separator)).toLower());
}

QByteArray SingboxConfigBuilder::toCompactJson(const Outbound &outbound)
{
    // Invalid UTF-8 becomes U+FFFD; the library's default handler would throw here, outside the
    // try in convertProfile.
    const std::string json = outbound.dump(-1, ' ', false, Outbound::error_handler_t::replace);
    return QByteArray(json.data(), static_cast<qsizetype>(json.size()));
}

} // namespace morva
