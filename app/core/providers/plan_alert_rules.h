#pragma once

#include "models/subscription_info.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <chrono>
#include <optional>

namespace morva {

// A warning that the plan is about to run out.
enum class PlanAlert {
    traffic80,      // used traffic reached 80 % of the plan's limit
    traffic95,      // ... 95 %, or more than the limit
    expiresIn3Days, // the plan ends within three days
    expiresIn1Day,  // ... within a day
};

// What one look at the subscription decides.
struct PlanAlertDecision {
    // At most one traffic and one expiry alert, the most urgent of each: a
    // plan first seen at 97 % gets the 95 % alert only.
    QList<PlanAlert> show;
    // What has been announced, as kept in the preferences: one entry per alert
    // and period ("traffic80@1767225600"). A period is named by the plan's
    // expiry in seconds since the epoch ("none" without one), so a renewed
    // plan starts a new period and every alert may come again.
    QStringList announced;
};

// Each alert comes at most once per period. Traffic alerts come back once the
// counter is seen below their mark again (the service reset it for a new
// billing period, or the limit grew). Unlimited plans (a limit of 0 or less)
// and plans whose expiry has passed get no alert of that kind; without
// subscription data nothing is decided and nothing is forgotten.
PlanAlertDecision decidePlanAlerts(const std::optional<SubscriptionInfo> &info, const QDateTime &now,
                                   const QStringList &announced);

// When the next expiry alert falls due by the clock alone; nothing when none
// is ahead.
std::optional<QDateTime> nextPlanAlertTime(const std::optional<SubscriptionInfo> &info, const QDateTime &now,
                                           const QStringList &announced);

} // namespace morva
