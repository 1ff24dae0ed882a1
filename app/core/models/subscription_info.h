#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace morva {

// Usage data sent in a subscription's response headers.
struct SubscriptionInfo {
    std::optional<QString> profileTitle;
    std::optional<QString> announce;
    qint64 usedBytes = 0;
    qint64 totalBytes = 0;              // 0 or less means unlimited
    std::optional<QDateTime> expiresAt; // local time
    // The "profile-update-interval" header as sent: hours between refreshes.
    std::optional<QString> updateInterval;

    bool operator==(const SubscriptionInfo &) const = default;
};

} // namespace morva
