#pragma once

#include "models/parsed_subscription.h"
#include "services/http/http_client.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>

namespace morva {

class DeviceIdentityService;

// Downloads the subscription document with the device's identity headers and
// reads it into usable profiles and usage data. Every failure is a
// SubscriptionException whose code the screens turn into a message:
// "network_error: …", "http_<status>", "parse_error: …", "no_usable_profiles",
// "empty_subscription". A body over kMaxReplyBytes is a "network_error: ".
// Redirects are followed only within the address's scheme, host and port, as
// the device headers go along with them; any other is "http_<3xx status>".
class SubscriptionService {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{30'000};
    // Far above any real subscription (thousands of servers fit in one
    // mebibyte), far below what would strain the client's memory.
    static constexpr qint64 kMaxReplyBytes = 16 * 1024 * 1024;

    explicit SubscriptionService(DeviceIdentityService &identity);

    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    // At least one usable profile, or throws SubscriptionException.
    QCoro::Task<ParsedSubscription> fetch(QString url);

private:
    HttpClient m_client{kMaxReplyBytes}; // apart from the API client's
    DeviceIdentityService &m_identity;
    std::chrono::milliseconds m_timeLimit = kDefaultTimeLimit;
};

} // namespace morva
