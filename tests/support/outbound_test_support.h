#pragma once

#include "services/subscription/singbox_config_builder.h"

#include <QString>
#include <QTest>

#include <functional>

namespace morva::testing {

inline QString compact(const Outbound &outbound)
{
    return QString::fromUtf8(SingboxConfigBuilder::toCompactJson(outbound));
}

// The code of the SingboxConfigException that `convert` throws, or a
// description of what happened instead.
inline QString failureCode(const std::function<Outbound()> &convert)
{
    try {
        return QStringLiteral("no failure: ") + compact(convert());
    } catch (const SingboxConfigException &error) {
        return error.code;
    } catch (const std::exception &error) {
        return QStringLiteral("other exception: ") + QString::fromUtf8(error.what());
    }
}

inline VpnProfile linkProfile(const QString &link)
{
    return VpnProfile{QStringLiteral("Server"), std::nullopt, link, true};
}

inline VpnProfile jsonProfile(const QString &json)
{
    return VpnProfile{QStringLiteral("Server"), json, std::nullopt, true};
}

} // namespace morva::testing
