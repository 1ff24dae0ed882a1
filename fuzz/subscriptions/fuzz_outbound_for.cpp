// One profile: the first byte chooses a share link (even) or an Xray JSON
// configuration (odd), the rest is its text. Conversion gives an object with
// a "type" text or fails with SingboxConfigException only.
#include "services/subscription/singbox_config_builder.h"

#include <cstdint>
#include <cstdlib>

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
    try {
        const morva::Outbound outbound = morva::SingboxConfigBuilder::outboundFor(profile);
        const auto type = outbound.find("type");
        if (!outbound.is_object() || type == outbound.end() || !type->is_string())
            std::abort();
        (void)morva::SingboxConfigBuilder::toCompactJson(outbound);
    } catch (const morva::SingboxConfigException &) {
    }
    return 0;
}
