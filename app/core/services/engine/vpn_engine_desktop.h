#pragma once

#include "services/engine/helper_client.h"
#include "services/engine/helper_install_script.h"
#include "services/engine/tunnel_watch.h"
#include "services/engine/vpn_engine.h"
#include "utils/scheduler.h"

#include <QDateTime>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace morva {

// Polling and installation delays of the desktop engine; tests shorten them.
struct DesktopEngineTimings {
    std::chrono::milliseconds pollInterval{1000};
    int pollTries = 30;
    // How often the byte counters are read while the tunnel is up.
    std::chrono::milliseconds trafficInterval{1000};
    int installPings = 10;
    std::chrono::milliseconds installPingGap{400};
    std::chrono::milliseconds fingerprintLimit{60000};
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // When the tunnel is probed and restored, on this scheduler's time.
    TunnelWatchTimings watch;
    std::shared_ptr<Scheduler> scheduler = std::make_shared<QtScheduler>();
};

class NetworkWatcher;
class SleepWatcher;

// Runs the root shell command that installs the helper, asking the user for
// an administrator's consent. True when the command ended with status 0.
using PrivilegedRunner = std::function<QCoro::Task<bool>(PrivilegedCommand command)>;

// What the installer reads from the outside world; tests redirect it.
struct HelperInstallSource {
    QString executableDir;               // the running program's folder
    std::optional<QString> helperDirEnv; // MORVA_HELPER_DIR
    HelperInstallLayout layout = HelperInstallLayout::native();
    PrivilegedRunner runPrivileged;

    // The running program's folder and environment, the native layout and the
    // system's authorisation prompt (osascript on macOS, pkexec on Linux).
    static HelperInstallSource system();
};

// The desktop engine: hands the chosen server to the privileged helper daemon,
// polls until sing-box runs, stops it again, and reports every change on
// statusStream. Once sing-box runs, a request through the tunnel must get through
// (the daemon's PROBE) before the tunnel counts as up; a daemon or sing-box that
// cannot tell is taken at its word. While the tunnel is up it reads the daemon's
// byte counters every trafficInterval and reports them in a connected record;
// when the daemon says sing-box is no longer running, it restores the tunnel.
//
// Restoring (TunnelWatch decides when: after a wake-up or a change of network, a
// failed probe, a lost sing-box) reports connecting, sends START again with the
// same outbound, which restarts sing-box under the same document, and reports
// connected once the probe gets through. The kill switch is the daemon's own and
// independent of START, so it holds all along. After the last failed restore the
// engine reports an error whose `failure` says why; without the kill switch it
// also stops sing-box, so that the machine has its direct path back, while with it
// the block stays until the user disconnects.
//
// Overlapping calls are ordered by `generation`: connect, disconnect and
// dispose increase it, and anything that resumes under an older value has no
// further effect.
class VpnEngineDesktop final : public VpnEngineApi {
    Q_OBJECT

public:
    VpnEngineDesktop(HelperClient &helper, HelperInstallSource install = HelperInstallSource::system(),
                     DesktopEngineTimings timings = {}, QObject *parent = nullptr);

    QCoro::Task<bool> requestPermission() override;
    // Fails with the outbound conversion's error, "killswitch_failed:" + the reply
    // when the block cannot go up, or "helper_start_failed:" + the reply.
    QCoro::Task<EngineFailure> connect(VpnProfile profile) override;
    QCoro::Task<> disconnect() override;
    void dispose() override;
    // On: the daemon's block goes up before each start and stays while the
    // connection is wanted (a dead tunnel keeps it until disconnect). Off: the
    // block goes at once.
    void setKillSwitch(bool on) override;
    // Where wake-ups and changes of network come from; either may be null. They
    // outlive the engine or are destroyed before it.
    void watchSystem(SleepWatcher *sleep, NetworkWatcher *network);

    // True while a running-check waits for its turn after a start the helper accepted.
    bool runningCheckPending() const { return m_pollTimer.isActive(); }

    // "HH:MM:SS" since the tunnel came up; hours are not reduced modulo 24.
    static QString formatElapsed(std::chrono::seconds elapsed);

private:
    void _emit(EngineState state, QString failure = {});
    QString _elapsed() const;
    void _pollUntilRunning(std::int64_t generation, int tries);
    QCoro::Task<> _checkRunning(std::int64_t generation, int tries);
    void _stopTraffic();
    QCoro::Task<> _readTraffic(std::int64_t generation);
    QCoro::Task<> _probeHealth(std::int64_t generation);
    QCoro::Task<> _restore();
    QCoro::Task<> _restoreFailed(std::int64_t generation, QString failure);
    std::int64_t _totalBytes() const { return m_traffic.upload + m_traffic.download; }

    QCoro::Task<bool> _installHelper();
    std::optional<QString> _payloadDir() const;
    QCoro::Task<std::optional<QString>> _sha256(QString path);

    HelperClient &m_helper;
    HelperInstallSource m_install;
    DesktopEngineTimings m_timings;
    bool m_feedClosed = false;
    QTimer m_pollTimer;
    std::int64_t m_pollGeneration = 0;
    int m_pollTries = 0;
    std::optional<QDateTime> m_startedAt;
    std::int64_t m_generation = 0;
    QTimer m_trafficTimer;
    bool m_trafficReading = false;
    bool m_killSwitch = false;
    // From connect until disconnect: the user wants the tunnel.
    bool m_tunnelWanted = false;
    TrafficTotals m_traffic;
    // What the sing-box runs before the last restore carried, so that the figures
    // of one connection keep counting up.
    TrafficTotals m_carried;
    // The outbound of the wanted tunnel, sent again by each restore.
    QString m_outbound;
    // From the start of a restore until its tunnel is up or it failed.
    bool m_restoring = false;
    TunnelWatch m_watch;
};

} // namespace morva
