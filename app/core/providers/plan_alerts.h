#pragma once

#include "models/subscription_info.h"
#include "providers/plan_alert_rules.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

namespace morva {

class ScheduledCall;
class Scheduler;
class SettingsProvider;
class StorageService;
class VpnProvider;

// Watches the plan of the signed-in account and says when an alert before it
// runs out is due (see decidePlanAlerts): whenever the subscription data
// change, and by the wall clock as an expiry mark comes near. What has been
// announced is kept in the preferences ("plan_alerts"), so a restart shows
// nothing twice. Nothing is decided while the `notifications` setting is off
// or the connection is the simulated demo one: an alert the user could not
// see is not spent.
class PlanAlerts : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // Timers of the event loop stand still while the computer sleeps; looking
    // at least this often notices the clock's jump after waking.
    static constexpr std::chrono::milliseconds kDefaultCheckPeriod = std::chrono::minutes(1);

    PlanAlerts(VpnProvider &vpn, SettingsProvider &settings, StorageService &storage, Scheduler &scheduler, Clock now,
               QObject *parent = nullptr);
    ~PlanAlerts() override;

    void setCheckPeriod(std::chrono::milliseconds period) { m_checkPeriod = period; }

    // Signed in: reads what was announced before, then starts looking.
    // Calling it again while running does nothing.
    QCoro::Task<> start();
    // Signed out: no alerts until start.
    void stop();
    bool running() const { return m_running; }

    const QStringList &announced() const { return m_announced; }

signals:
    // One alert to show now, with the data that made it due.
    void alertDue(morva::PlanAlert alert, const morva::SubscriptionInfo &info);

private:
    void _look();
    void _arm(const QDateTime &now);
    QCoro::Task<> _save(QStringList announced);

    QPointer<VpnProvider> m_vpn;
    QPointer<SettingsProvider> m_settings;
    StorageService &m_storage;
    Scheduler &m_scheduler;
    Clock m_now;
    std::chrono::milliseconds m_checkPeriod = kDefaultCheckPeriod;
    std::unique_ptr<ScheduledCall> m_check;
    QStringList m_announced;
    bool m_running = false;
    bool m_loaded = false;
    int m_run = 0; // start() calls so far: a read that a stop overtook is dropped
};

} // namespace morva
