#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace morva {

class ScheduledCall;
class Scheduler;
class VpnProvider;

// How long a loaded list stays fresh, from the service's
// "profile-update-interval" header (whole hours): at least one hour, at most
// a week, and twelve hours when the header is absent or not a number.
std::chrono::hours refreshIntervalFor(const std::optional<QString> &header);

struct RefreshScheduleTimings {
    // How often the wall clock is compared with the due time. Timers of the
    // event loop stand still while the computer sleeps; the comparison
    // notices the clock's jump within this period after waking.
    std::chrono::milliseconds checkPeriod = std::chrono::minutes(1);
    // The first look after start; the screens usually load the list before.
    std::chrono::milliseconds firstCheck = std::chrono::seconds(10);
    // Waits after a failed refresh, one after another; the last repeats.
    std::vector<std::chrono::milliseconds> backOff
        = {std::chrono::minutes(1), std::chrono::minutes(5), std::chrono::minutes(15)};
};

// Keeps the server list fresh while the user is signed in: reloads it when
// the interval since the last successful load (whoever started that load) has
// passed on the wall clock, and retries a failed reload with back-off.
// A failed or empty reload never replaces the list (VpnProvider keeps it).
class SubscriptionRefreshSchedule : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    SubscriptionRefreshSchedule(VpnProvider &vpn, Scheduler &scheduler, Clock now, RefreshScheduleTimings timings = {},
                                QObject *parent = nullptr);
    ~SubscriptionRefreshSchedule() override;

    // Signed in: looks shortly, then keeps looking. Calling it again does nothing.
    void start();
    // Signed out: no more reloads until start.
    void stop();
    bool running() const { return m_running; }
    // True from the moment a reload of this schedule starts until it ends.
    bool refreshing() const { return m_refreshing; }

    // When the next reload is due; none while stopped. Before the first load
    // of the run it is due at once.
    std::optional<QDateTime> dueAt() const;

private:
    void _arm(std::chrono::milliseconds delay);
    void _onCheck();
    QCoro::Task<> _refresh();

    QPointer<VpnProvider> m_vpn;
    Scheduler &m_scheduler;
    Clock m_now;
    RefreshScheduleTimings m_timings;
    std::unique_ptr<ScheduledCall> m_check;
    bool m_running = false;
    bool m_refreshing = false;
    int m_failures = 0;                 // reloads of this schedule that failed in a row
    std::optional<QDateTime> m_retryAt; // set while backing off
};

} // namespace morva
