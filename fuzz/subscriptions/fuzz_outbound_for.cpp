// One profile: the first byte chooses a share link (even) or an Xray JSON
// configuration (odd), the rest is its text. Conversion gives an object with
// a "type" text or fails with SingboxConfigException only, and whatever it
// gives the helper daemon's check accepts unchanged: the client never sends
// an outbound that the daemon would answer with "ERR bad_outbound".
#include "services/subscription/singbox_config_builder.h"

#include "constants.h"
#include "outbound_filter.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    morva::VpnProfile profile{QStringLiteral("Server"), std::nullopt, std::nullopt, true};
    if (data[0] % 2 == 0)
        profile.uri = text;
    else
        profile.rawJson = text;
    morva::Outbound outbound;
    try {
        outbound = morva::SingboxConfigBuilder::outboundFor(profile);
    } catch (const morva::SingboxConfigException &) {
        return 0;
    }
    const auto type = outbound.find("type");
    if (!outbound.is_object() || type == outbound.end() || !type->is_string())
        std::abort();
    const QByteArray payload = morva::SingboxConfigBuilder::toCompactJson(outbound);
    if (payload.size() > morva::helper::kMaxPayloadBytes)
        std::abort();
    const morva::helper::OutboundCheck check
        = morva::helper::checkOutbound(std::string_view(payload.constData(), static_cast<std::size_t>(payload.size())));
    if (check.verdict != morva::helper::OutboundVerdict::Accepted)
        std::abort();
    if (nlohmann::json::parse(check.outbound.dump()) != nlohmann::json::parse(payload.toStdString()))
        std::abort();
    return 0;
}
