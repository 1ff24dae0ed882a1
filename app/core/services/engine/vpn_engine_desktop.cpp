#include "services/engine/vpn_engine_desktop.h"

#include "core/platform/network_watcher.h"
#include "core/platform/sleep_watcher.h"
#include "services/engine/helper_client.h"
#include "services/subscription/singbox_config_builder.h"

#include <QPointer>

namespace morva {

VpnEngineDesktop::VpnEngineDesktop(HelperClient &helper, HelperInstallSource install, DesktopEngineTimings timings,
                                   QObject *parent)
    : VpnEngineApi(parent)
    , m_helper(helper)
    , m_install(std::move(install))
    , m_timings(std::move(timings))
    , m_watch(*m_timings.scheduler, m_timings.watch,
              TunnelWatch::Actions{[this] { [[maybe_unused]] auto probe = _probeHealth(m_generation); },
                                   [this] { [[maybe_unused]] auto restore = _restore(); }})
{
    m_pollTimer.setSingleShot(true);
    QObject::connect(&m_pollTimer, &QTimer::timeout, this, [this] {
        // Runs on its own; every step after a wait checks the generation.
        [[maybe_unused]] auto check = _checkRunning(m_pollGeneration, m_pollTries);
    });
    m_trafficTimer.setInterval(m_timings.trafficInterval);
    QObject::connect(&m_trafficTimer, &QTimer::timeout, this,
                     [this] { [[maybe_unused]] auto read = _readTraffic(m_generation); });
}

QCoro::Task<EngineFailure> VpnEngineDesktop::connect(VpnProfile profile)
{
    const std::int64_t generation = ++m_generation;
    m_pollTimer.stop();
    _stopTraffic();
    m_watch.stop();
    m_restoring = false;
    m_startedAt.reset();
    m_carried = {};
    _emit(EngineState::connecting);

    QString outbound;
    try {
        outbound = QString::fromUtf8(SingboxConfigBuilder::toCompactJson(SingboxConfigBuilder::outboundFor(profile)));
    } catch (const SingboxConfigException &error) {
        co_return error.toString();
    } catch (const std::exception &) {
        co_return QStringLiteral("SingboxConfigException(invalid_profile)");
    }

    m_tunnelWanted = true;
    m_outbound = outbound;
    QPointer<VpnEngineDesktop> self(this);
    if (m_killSwitch) {
        const QString blocked = co_await m_helper.killSwitch(true);
        if (!self || m_generation != generation)
            co_return std::nullopt;
        if (blocked != QLatin1String("OK"))
            co_return QStringLiteral("killswitch_failed:") + blocked;
    }
    const QString reply = co_await m_helper.start(outbound);
    if (!self || m_generation != generation)
        co_return std::nullopt;
    if (reply != QLatin1String("OK"))
        co_return QStringLiteral("helper_start_failed:") + reply;
    _pollUntilRunning(generation, 0);
    co_return std::nullopt;
}

QCoro::Task<> VpnEngineDesktop::disconnect()
{
    ++m_generation;
    m_tunnelWanted = false;
    m_pollTimer.stop();
    _stopTraffic();
    m_watch.stop();
    m_restoring = false;
    m_carried = {};
    _emit(EngineState::disconnecting);

    QPointer<VpnEngineDesktop> self(this);
    const QString reply = co_await m_helper.stop();
    if (!self)
        co_return;
    if (reply != QLatin1String("OK")) {
        // A failed stop counts only when sing-box is confirmed still running.
        const bool running = co_await m_helper.isRunning();
        if (!self)
            co_return;
        if (running) {
            _emit(EngineState::error);
            co_return;
        }
    }
    m_startedAt.reset();
    _emit(EngineState::disconnected);
}

void VpnEngineDesktop::dispose()
{
    ++m_generation;
    m_pollTimer.stop();
    _stopTraffic();
    m_watch.stop();
    m_feedClosed = true;
}

void VpnEngineDesktop::watchSystem(SleepWatcher *sleep, NetworkWatcher *network)
{
    if (sleep)
        QObject::connect(sleep, &SleepWatcher::resumed, this, [this] { m_watch.disturbed(); });
    if (network)
        QObject::connect(network, &NetworkWatcher::changed, this, [this] { m_watch.disturbed(); });
}

void VpnEngineDesktop::setKillSwitch(bool on)
{
    if (m_killSwitch == on)
        return;
    m_killSwitch = on;
    // Off: the block goes now, whatever the tunnel does. On: now while the tunnel is
    // wanted, else before the next start.
    if (on && !m_tunnelWanted)
        return;
    QCoro::connect(m_helper.killSwitch(on), this, [](const QString &) {});
}

void VpnEngineDesktop::_pollUntilRunning(std::int64_t generation, int tries)
{
    m_pollTimer.stop();
    m_pollGeneration = generation;
    m_pollTries = tries;
    m_pollTimer.start(m_timings.pollInterval);
}

QCoro::Task<> VpnEngineDesktop::_checkRunning(std::int64_t generation, int tries)
{
    if (m_generation != generation)
        co_return;
    QPointer<VpnEngineDesktop> self(this);
    const bool running = co_await m_helper.isRunning();
    if (!self || m_generation != generation)
        co_return;
    if (running) {
        // A live sing-box is not yet a working tunnel: it contacts the server only
        // when traffic comes. A server that is down ends the attempt here.
        const QString probe = co_await m_helper.probe();
        if (!self || m_generation != generation)
            co_return;
        if (probe == QLatin1String("ERR unreachable") && m_restoring) {
            co_await _restoreFailed(generation, QStringLiteral("reconnect_failed_server"));
            co_return;
        }
        if (probe == QLatin1String("ERR unreachable")) {
            qWarning("MorvaVPN: nothing reaches the internet through the server; the tunnel is stopped");
            co_await m_helper.stop();
            if (!self || m_generation != generation)
                co_return;
            _emit(EngineState::error);
            co_return;
        }
        // A restored tunnel keeps the time the connection first came up.
        if (!m_startedAt)
            m_startedAt = m_timings.now();
        m_restoring = false;
        _emit(EngineState::connected);
        m_trafficTimer.start();
        m_watch.up(_totalBytes());
    } else if (tries + 1 < m_timings.pollTries) {
        _pollUntilRunning(generation, tries + 1);
    } else if (m_restoring) {
        co_await _restoreFailed(generation, QStringLiteral("reconnect_failed_tunnel"));
    } else {
        _emit(EngineState::error);
    }
}

void VpnEngineDesktop::_stopTraffic()
{
    m_trafficTimer.stop();
    m_traffic = {};
}

QCoro::Task<> VpnEngineDesktop::_readTraffic(std::int64_t generation)
{
    // A daemon slower than the interval gets one request at a time.
    if (m_trafficReading)
        co_return;
    m_trafficReading = true;
    QPointer<VpnEngineDesktop> self(this);
    const std::variant<TrafficTotals, QString> reply = co_await m_helper.traffic();
    if (!self)
        co_return;
    m_trafficReading = false;
    if (m_generation != generation || !m_trafficTimer.isActive())
        co_return;
    if (const TrafficTotals *totals = std::get_if<TrafficTotals>(&reply)) {
        m_traffic = *totals;
        _emit(EngineState::connected);
        co_return;
    }
    // Anything else (an older daemon, a sing-box that does not tell) leaves the
    // figures as they were; only a tunnel that has gone is restored.
    if (std::get<QString>(reply) == QLatin1String("ERR not_running"))
        m_watch.lost();
}

QCoro::Task<> VpnEngineDesktop::_probeHealth(std::int64_t generation)
{
    QPointer<VpnEngineDesktop> self(this);
    const QString reply = co_await m_helper.probe();
    if (!self || m_generation != generation)
        co_return;
    // Only a definite "nothing gets through" or "no tunnel" counts; a daemon that
    // cannot tell or is slow to answer leaves the tunnel alone.
    const bool lost = reply == QLatin1String("ERR unreachable") || reply == QLatin1String("ERR not_running");
    m_watch.probed(!lost, _totalBytes());
}

QCoro::Task<> VpnEngineDesktop::_restore()
{
    // Overtakes every read and check of the tunnel that was lost.
    const std::int64_t generation = ++m_generation;
    m_pollTimer.stop();
    m_carried.upload += m_traffic.upload;
    m_carried.download += m_traffic.download;
    _stopTraffic();
    m_restoring = true;
    _emit(EngineState::connecting);

    QPointer<VpnEngineDesktop> self(this);
    const QString reply = co_await m_helper.start(m_outbound);
    if (!self || m_generation != generation)
        co_return;
    if (reply == QLatin1String("OK")) {
        _pollUntilRunning(generation, 0);
        co_return;
    }
    qWarning("MorvaVPN: restoring the tunnel failed: %s", qUtf8Printable(reply));
    // The client's own texts for a daemon it could not talk to; the daemon's otherwise.
    const bool daemonSilent = reply == QLatin1String("ERR unreachable") || reply == QLatin1String("ERR timeout")
        || reply == QLatin1String("ERR io") || reply == QLatin1String("ERR write");
    QString failure
        = daemonSilent ? QStringLiteral("reconnect_failed_service") : QStringLiteral("reconnect_failed_tunnel");
    co_await _restoreFailed(generation, std::move(failure));
}

QCoro::Task<> VpnEngineDesktop::_restoreFailed(std::int64_t generation, QString failure)
{
    if (m_watch.restoreFailed())
        co_return; // the next restore is planned; the state stays connecting
    m_restoring = false;
    qWarning("MorvaVPN: the tunnel could not be restored (%s); giving up", qUtf8Printable(failure));
    if (!m_killSwitch) {
        // STOP would also take the kill switch away, so only without it.
        QPointer<VpnEngineDesktop> self(this);
        co_await m_helper.stop();
        if (!self || m_generation != generation)
            co_return;
    }
    m_startedAt.reset();
    m_carried = {};
    _emit(EngineState::error, std::move(failure));
}

void VpnEngineDesktop::_emit(EngineState state, QString failure)
{
    if (m_feedClosed)
        return;
    emit statusStream(EngineStatus{state, m_carried.upload + m_traffic.upload, m_carried.download + m_traffic.download,
                                   _elapsed(), std::move(failure)});
}

QString VpnEngineDesktop::_elapsed() const
{
    if (!m_startedAt)
        return QStringLiteral("00:00:00");
    return formatElapsed(std::chrono::seconds(m_startedAt->secsTo(m_timings.now())));
}

QString VpnEngineDesktop::formatElapsed(std::chrono::seconds elapsed)
{
    const qint64 total = std::max<qint64>(0, elapsed.count());
    const auto pad = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return pad(total / 3600) + QLatin1Char(':') + pad(total / 60 % 60) + QLatin1Char(':') + pad(total % 60);
}

} // namespace morva
