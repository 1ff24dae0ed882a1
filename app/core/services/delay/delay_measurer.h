#pragma once

#include "models/vpn_profile.h"
#include "services/delay/delay_result.h"

#include <QList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace morva {

// Receives each server's result as soon as it is known: the server's position
// in the list that was handed in, and the result.
using DelayReport = std::function<void(qsizetype position, DelayResult result)>;

// Set to true to end a measurement early: no further server is started, and
// those under way report as they end.
using DelayStop = std::shared_ptr<const bool>;

// Measures the delay of every server of a list; reports each result once and
// ends when every server not skipped by `stop` has reported.
class DelayMeasurer {
public:
    virtual ~DelayMeasurer() = default;
    virtual QCoro::Task<> measure(QList<VpnProfile> servers, DelayReport report, DelayStop stop) = 0;
};

} // namespace morva
