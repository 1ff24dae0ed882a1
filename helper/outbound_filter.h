#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace morva::helper {

enum class OutboundVerdict {
    Accepted,
    BadOutbound,  // not a JSON object, or a member the client never sends
    OutboundType, // empty object, or "type" missing, not a text, or not allowed
};

struct OutboundCheck {
    OutboundVerdict verdict = OutboundVerdict::BadOutbound;
    // When accepted: the outbound rebuilt from the checked members only, tagged "proxy".
    nlohmann::ordered_json outbound;
};

// Checks a START payload. sing-box runs as root and reads member names without regard
// to case, letting the last duplicate win; it also honours members that name files,
// network namespaces or programs. The payload comes from an unprivileged user, so only
// the members the client itself produces get through, under exact names, without
// duplicates and nested at most 8 deep.
OutboundCheck checkOutbound(std::string_view payload);

} // namespace morva::helper
