#pragma once

#include "models/subscription_info.h"
#include "models/vpn_profile.h"

#include <QList>

namespace morva {

// The usable profiles of a subscription in document order, and its usage data.
struct ParsedSubscription {
    QList<VpnProfile> profiles;
    SubscriptionInfo info;
};

} // namespace morva
