#pragma once

#include "services/subscription/singbox_config_builder.h"

#include <QString>
#include <QTest>

#include <functional>

namespace morva::testing {

// A profile's text (a share link or an Xray configuration) and the compact
// outbound it converts to.
struct ConversionCase {
    const char *name;
    QString input;
    QString outbound;
};

// A profile's text and the code its conversion fails with.
struct FailureCase {
    const char *name;
    QString input;
    QString code;
};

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
