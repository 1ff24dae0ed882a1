/*
 * Measures server delays one run at a time, keeps the latest result per server name with its time,
 * and picks the quickest server among results that are still fresh. A measure() call made while
 * the tunnel is active is parked in m_waiting, as is a run the tunnel interrupts, and starts once
 * the tunnel goes down. Each run has a shared stop flag whose pointer also identifies the run, so
 * late answers and completions of a replaced run are ignored.
 */
#include "providers/delay_provider.h"

#include "utils/scheduler.h"

#include <QPointer>
#include <qcoro/qcorosignal.h>

namespace morva {

struct DelayProvider::Run {
    // Shared with the measurer and the report callback, which can outlive the Run and still have
    // to see the flag turn true.
    std::shared_ptr<bool> stop = std::make_shared<bool>(false);
    QList<VpnProfile> servers;
};

DelayProvider::DelayProvider(DelayMeasurer &measurer, Scheduler &scheduler, DelayTimings timings, QObject *parent)
    : QObject(parent)
    , m_measurer(measurer)
    , m_scheduler(scheduler)
    , m_timings(std::move(timings))
{
}

DelayProvider::~DelayProvider()
{
    _stopRun();
}

void DelayProvider::measure(const QList<VpnProfile> &servers, Trigger trigger)
{
    if (m_disposed || servers.isEmpty())
        return;
    // Holds back only screenOpened: with a gap of 5000 ms, reopening the screen 3000 ms after the
    // last start does nothing, while other triggers go on.
    const bool recent
        = m_lastStart && m_lastStart->msecsTo(m_timings.now()) < static_cast<qint64>(m_timings.reopenGap.count());
    if (trigger == Trigger::screenOpened && recent)
        return;
    if (m_tunnelActive) {
        m_waiting = servers;
        emit changed();
        return;
    }
    _start(servers);
}

void DelayProvider::setTunnelActive(bool active)
{
    if (m_disposed || active == m_tunnelActive)
        return;
    m_tunnelActive = active;
    if (active && m_run) {
        // Copied before _stopRun(), which deletes the run that owns the list.
        m_waiting = m_run->servers;
        _stopRun();
        emit changed();
    } else if (!active && m_waiting) {
        _start(*m_waiting);
    }
}

QCoro::Task<std::optional<VpnProfile>> DelayProvider::fastest(QList<VpnProfile> servers)
{
    if (std::optional<VpnProfile> known = _freshFastest(servers))
        co_return known;
    if (m_disposed || servers.isEmpty())
        co_return std::nullopt;

    QPointer<DelayProvider> self(this);
    _start(servers);
    if (!m_run) // every answer came at once
        co_return _freshFastest(servers);
    const std::shared_ptr<bool> stop = m_run->stop;
    m_choosing = true;
    emit changed();
    bool boundPassed = false;
    // Emitting changed() at the bound wakes the loop below, which would otherwise sleep on while a
    // slow run reports nothing.
    const std::unique_ptr<ScheduledCall> bound = m_scheduler.callAfter(m_timings.automaticBound, [self, &boundPassed] {
        boundPassed = true;
        if (self)
            emit self->changed();
    });
    while (self && !boundPassed && m_run && m_run->stop == stop)
        co_await qCoro(this, &DelayProvider::changed);
    if (!self)
        co_return std::nullopt;
    m_choosing = false;
    emit changed();
    // After the bound this chooses among the answers received so far; the run itself continues.
    co_return _freshFastest(servers);
}

std::optional<DelayResult> DelayProvider::resultFor(const QString &serverName) const
{
    const auto it = m_results.constFind(serverName);
    if (it == m_results.constEnd())
        return std::nullopt;
    return it->result;
}

void DelayProvider::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    _stopRun();
    m_waiting.reset();
    QObject::disconnect(this, &DelayProvider::measured, nullptr, nullptr);
}

// The list is taken by value because setTunnelActive() passes *m_waiting, which is reset below
// before the list is used.
void DelayProvider::_start(QList<VpnProfile> servers)
{
    _stopRun();
    m_waiting.reset();
    m_lastStart = m_timings.now();
    m_run = std::make_unique<Run>();
    m_run->servers = servers;
    const std::shared_ptr<bool> stop = m_run->stop;
    emit changed();

    QPointer<DelayProvider> self(this);
    DelayReport report = [self, servers, stop](qsizetype position, DelayResult result) {
        // A stopped run's late answers may have gone through the tunnel.
        if (!self || *stop || position < 0 || position >= servers.size())
            return;
        const QString &name = servers[position].name;
        self->m_results.insert(name, Entry{result, self->m_timings.now()});
        emit self->measured(name);
    };
    QCoro::connect(m_measurer.measure(servers, std::move(report), stop), this, [this, stop] {
        // A replaced run can complete after its successor has started and must not clear that one.
        if (!m_run || m_run->stop != stop)
            return;
        m_run.reset();
        emit changed();
    });
}

void DelayProvider::_stopRun()
{
    if (!m_run)
        return;
    *m_run->stop = true;
    m_run.reset();
}

std::optional<VpnProfile> DelayProvider::_freshFastest(const QList<VpnProfile> &servers) const
{
    const QDateTime now = m_timings.now();
    const qint64 freshMs = m_timings.freshFor.count();
    std::optional<VpnProfile> best;
    int bestDelay = 0;
    for (const VpnProfile &server : servers) {
        const auto it = m_results.constFind(server.name);
        // A result aged exactly freshFor still counts. With fresh delays of 80, 45 and 45 ms the
        // second server wins, since a tie keeps the earlier one.
        if (!server.usable || it == m_results.constEnd() || !it->result.milliseconds || it->at.msecsTo(now) > freshMs)
            continue;
        if (!best || *it->result.milliseconds < bestDelay) {
            best = server;
            bestDelay = *it->result.milliseconds;
        }
    }
    return best;
}

} // namespace morva
