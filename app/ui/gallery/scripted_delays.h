#pragma once

#include "services/delay/delay_measurer.h"

#include <QHash>
#include <QObject>
#include <qcoro/qcorosignal.h>

namespace morva {

// A delay measurer whose answers a test or gallery state sets beforehand. Each
// measurement reports the servers that have an answer at once; it ends at once
// too, unless `holdOpen` keeps it running (the rest still measuring) until
// release(). Records every request and its stop flag; `held` counts the
// measurements still kept open (they end on a later turn of the event loop).
class ScriptedDelays : public QObject, public DelayMeasurer {
    Q_OBJECT

public:
    QHash<QString, DelayResult> answers;
    bool holdOpen = false;
    QList<QList<VpnProfile>> requests;
    QList<DelayStop> stops;
    int held = 0;

    QCoro::Task<> measure(QList<VpnProfile> servers, DelayReport report, DelayStop stop) override
    {
        requests.append(servers);
        stops.append(stop);
        const bool hold = holdOpen;
        for (qsizetype position = 0; position < servers.size(); ++position) {
            const auto answer = answers.constFind(servers[position].name);
            if (answer != answers.constEnd())
                report(position, *answer);
        }
        if (!hold)
            co_return;
        ++held;
        co_await qCoro(this, &ScriptedDelays::released);
        --held;
    }

    // Ends every measurement that holdOpen kept running.
    void release() { emit released(); }

signals:
    void released();
};

} // namespace morva
