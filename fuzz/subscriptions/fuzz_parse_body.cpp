// A subscription body either parses into well-formed profiles or fails with
// SubscriptionParseError; every profile it gives either converts or fails
// with SingboxConfigException. Anything else escapes and is a finding.
#include "services/subscription/singbox_config_builder.h"
#include "services/subscription/subscription_parser.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString body = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QList<morva::VpnProfile> profiles;
    try {
        profiles = morva::SubscriptionParser::parseBody(body);
    } catch (const morva::SubscriptionParseError &) {
        return 0;
    }
    for (const morva::VpnProfile &profile : profiles) {
        if (profile.name.isEmpty() || profile.rawJson.has_value() == profile.uri.has_value())
            std::abort();
        try {
            (void)morva::SingboxConfigBuilder::toCompactJson(morva::SingboxConfigBuilder::outboundFor(profile));
        } catch (const morva::SingboxConfigException &) {
        }
    }
    return 0;
}
