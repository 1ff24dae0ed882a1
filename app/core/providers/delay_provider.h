#pragma once

#include "models/vpn_profile.h"
#include "services/delay/delay_measurer.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace morva {

class Scheduler;
class ScheduledCall;

struct DelayTimings {
    // Opening the servers screen measures again only after this long.
    std::chrono::milliseconds reopenGap{std::chrono::minutes(1)};
    // Automatic trusts results this old.
    std::chrono::milliseconds freshFor{std::chrono::minutes(5)};
    // How long Automatic waits for a measurement when it has no fresh result.
    std::chrono::milliseconds automaticBound{std::chrono::seconds(6)};
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};

// The servers' delays and when each was measured. Measures on request, reports
// each result as it arrives (measured), and waits while a tunnel is up: its
// requests would go through the tunnel and measure that instead.
//
// One measurement runs at a time. A newer one, and a tunnel coming up, end the
// running one; a measurement ended by the tunnel starts again when it is down.
class DelayProvider : public QObject {
    Q_OBJECT

public:
    enum class Trigger { screenOpened, refresh };

    DelayProvider(DelayMeasurer &measurer, Scheduler &scheduler, DelayTimings timings = {}, QObject *parent = nullptr);
    ~DelayProvider() override;

    // Measures `servers`: on screenOpened only when the last measurement began
    // at least reopenGap ago, on refresh always.
    void measure(const QList<VpnProfile> &servers, Trigger trigger);
    void setTunnelActive(bool active);

    // The usable server of `servers` with the lowest delay measured within
    // freshFor. With none, measures `servers` first (also while held: nothing is
    // up before a connection) and waits up to automaticBound. Nothing when no
    // server answered.
    QCoro::Task<std::optional<VpnProfile>> fastest(QList<VpnProfile> servers);

    std::optional<DelayResult> resultFor(const QString &serverName) const;
    bool measuring() const { return m_run != nullptr; }
    // A measurement waits for the tunnel to go down.
    bool waiting() const { return m_waiting.has_value(); }
    // Automatic waits for a measurement before it connects.
    bool choosing() const { return m_choosing; }
    void dispose();

signals:
    // measuring(), waiting() or choosing() changed.
    void changed();
    // A result for this server arrived.
    void measured(const QString &serverName);

private:
    struct Entry {
        DelayResult result;
        QDateTime at;
    };
    struct Run;

    void _start(QList<VpnProfile> servers);
    void _stopRun();
    std::optional<VpnProfile> _freshFastest(const QList<VpnProfile> &servers) const;

    DelayMeasurer &m_measurer;
    Scheduler &m_scheduler;
    DelayTimings m_timings;
    QHash<QString, Entry> m_results;
    std::unique_ptr<Run> m_run;
    std::optional<QList<VpnProfile>> m_waiting;
    std::optional<QDateTime> m_lastStart;
    bool m_tunnelActive = false;
    bool m_choosing = false;
    bool m_disposed = false;
};

} // namespace morva
