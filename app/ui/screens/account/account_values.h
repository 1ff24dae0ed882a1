#pragma once

#include "models/subscription_info.h"
#include "models/user.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

namespace morva {

class AppLocalizations;

// Four-digit year, two-digit month and day joined by "-", from the date as
// held (no time-zone conversion): 2026-03-05.
QString formatDate(const QDateTime &moment);

// No expiry (or no subscription data) counts as active; otherwise active
// while the expiry lies after `now`.
bool subscriptionActive(const std::optional<SubscriptionInfo> &info, const QDateTime &now);
// A total below one byte (or no subscription data) means no limit.
bool subscriptionUnlimited(const std::optional<SubscriptionInfo> &info);
// Used over total, clamped to 0…1; 0 when unlimited.
double usageFraction(const std::optional<SubscriptionInfo> &info);
// Amber once usage is above 80 % of the total, violet up to and including 80 %.
QColor usageBarColor(const std::optional<SubscriptionInfo> &info);

// What the avatar square shows: the picture at `pictureUrl` when there is
// one (nothing while it loads or when it fails), else `letters`.
struct AvatarContent {
    std::optional<QUrl> pictureUrl;
    QString letters;

    bool operator==(const AvatarContent &) const = default;
};
AvatarContent avatarContent(const std::optional<User> &user);

// Everything the account screen shows, in the language of `texts`.
struct AccountValues {
    AvatarContent avatar;
    QString name;
    QString email;
    QString plan;
    bool active = true;
    QString stateWord; // upper-cased
    QString endDate;
    bool unlimited = true;
    QString bandwidth;
    double fraction = 0;
    QColor barColor;
};

AccountValues accountValues(const std::optional<User> &user, const std::optional<SubscriptionInfo> &info,
                            const QDateTime &now, const AppLocalizations &texts);

} // namespace morva
