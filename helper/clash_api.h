#pragma once

#include "socket_io.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morva::helper {

// Where the running sing-box answers its clash API: a port on 127.0.0.1 and a secret
// that only the daemon knows. Both live in the root-only document and nowhere else.
struct ClashApiAccess {
    int port = 0;
    std::string secret;
};

// A free loopback port and a fresh random secret; nothing when the system has
// neither to give.
std::optional<ClashApiAccess> newClashApiAccess();

// The access written into a tunnel document, or nothing when it has none.
std::optional<ClashApiAccess> clashApiAccessOf(const nlohmann::json &document);

struct TrafficTotals {
    std::int64_t upload = 0;
    std::int64_t download = 0;
};

struct ClashApiReply {
    int status = 0;
    std::string body;
};

// One GET of target on the clash API, with the secret; nothing when it does not
// answer in time or not in HTTP.
std::optional<ClashApiReply> clashApiGet(const ClashApiAccess &access, std::string_view target,
                                         const Deadline &deadline);

// The bytes sing-box has carried since it started, from its clash API; nothing when
// it does not answer in time or answers something else.
std::optional<TrafficTotals> readTrafficTotals(const ClashApiAccess &access, const Deadline &deadline);

// Whether a request through the tunnel's proxy outbound reaches url (sing-box's own
// delay test, a HEAD request): Reached with the time it took, Unreachable when the
// request failed or took longer than limit, Unavailable when the API did not tell.
struct ProxyProbe {
    enum class Result { Reached, Unreachable, Unavailable };
    Result result = Result::Unavailable;
    std::int64_t delayMs = 0;
};
ProxyProbe probeProxy(const ClashApiAccess &access, std::string_view url, std::chrono::milliseconds limit,
                      const Deadline &deadline);

} // namespace morva::helper
