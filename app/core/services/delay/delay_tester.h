#pragma once

#include "services/delay/delay_measurer.h"

#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace morva {

struct DelayTestOptions {
    int concurrency = 16;                  // servers measured at once
    std::chrono::milliseconds limit{5000}; // per server
    qsizetype batchSize = 256;             // servers per sing-box run
    std::chrono::milliseconds startLimit{5000};
    // The address the daemon's tunnel check reaches too: any answer counts.
    QString url = QStringLiteral("https://1.1.1.1/");
};

// Measures delays through the servers' own outbounds (the ones the tunnel would
// use): batches of servers, each batch in one short-lived sing-box run as the
// user, each server by sing-box's delay test through its clash API. Without a
// sing-box, or when one does not come up, the time a TCP connection to the
// server takes stands in, and the result says so.
class SingboxDelayRun;

class DelayTester final : public DelayMeasurer {
public:
    // `findSingbox` is asked at the start of every measurement.
    explicit DelayTester(std::function<std::optional<QString>()> findSingbox, DelayTestOptions options = {});
    // Ends the sing-box runs of measurements still under way.
    ~DelayTester() override;

    QCoro::Task<> measure(QList<VpnProfile> servers, DelayReport report, DelayStop stop) override;

private:
    std::function<std::optional<QString>()> m_findSingbox;
    DelayTestOptions m_options;
    // The runs of measurements under way; a measurement keeps the set alive.
    std::shared_ptr<QSet<SingboxDelayRun *>> m_runs = std::make_shared<QSet<SingboxDelayRun *>>();
};

} // namespace morva
