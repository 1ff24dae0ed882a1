#pragma once

#include "services/subscription/singbox_config_builder.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace morva {

// Where a delay run's sing-box answers its clash API: a loopback port and a
// secret made for this run alone.
struct ClashApiAccess {
    quint16 port = 0;
    QString secret;
};

// A free loopback port and a fresh random secret; nothing when the system has
// no port to give.
std::optional<ClashApiAccess> newClashApiAccess();

// The tag of the outbound for the server at `position` of a run.
QString delayOutboundTag(qsizetype position);

struct TaggedOutbound {
    qsizetype position = 0;
    Outbound outbound;
};

// The sing-box document of one delay run: no inbound, one outbound per server
// (tagged by delayOutboundTag), names resolved by the system's resolver, and the
// clash API on loopback behind the secret.
QByteArray delayTestDocument(const std::vector<TaggedOutbound> &outbounds, const ClashApiAccess &access);

} // namespace morva
