#pragma once

#include "models/parsed_subscription.h"

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QString>

#include <chrono>

namespace morva {

class DeviceIdentityService;

// Downloads the subscription document with the device's identity headers and
// reads it into usable profiles and usage data. Every failure is a
// SubscriptionException whose code the screens turn into a message:
// "network_error: …", "http_<status>", "parse_error: …", "no_usable_profiles",
// "empty_subscription".
class SubscriptionService {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{30'000};

    explicit SubscriptionService(DeviceIdentityService &identity);

    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    // At least one usable profile, or throws SubscriptionException.
    QCoro::Task<ParsedSubscription> fetch(QString url);

private:
    QNetworkAccessManager m_client;  // apart from the API client's
    DeviceIdentityService &m_identity;
    std::chrono::milliseconds m_timeLimit = kDefaultTimeLimit;
};

} // namespace morva
