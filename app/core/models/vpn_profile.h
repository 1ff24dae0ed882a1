#pragma once

#include <QString>

#include <optional>

namespace morva {

// One server of a subscription. A profile read from a subscription carries
// exactly one of `rawJson` (a whole Xray configuration) and `uri` (a share
// link). Two profiles name the same server when their names are equal.
struct VpnProfile {
    QString name;                   // never empty; "Server" when the entry has no remark
    std::optional<QString> rawJson; // compact JSON of the entry
    std::optional<QString> uri;     // the trimmed share link
    bool usable = true;             // false for the service's placeholder entries

    bool operator==(const VpnProfile &) const = default;
};

} // namespace morva
