#pragma once

#include <optional>

namespace morva {

// How a delay was measured: an HTTP request through the server's own outbound
// (sing-box's delay test), or only the time a TCP connection to the server took
// when no sing-box is at hand.
enum class DelayKind { http, tcp };

struct DelayResult {
    std::optional<int> milliseconds; // nothing: no answer within the limit
    DelayKind kind = DelayKind::http;

    bool operator==(const DelayResult &) const = default;
};

} // namespace morva
