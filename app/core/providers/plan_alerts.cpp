/*
 * Runs changes of the VPN provider, changes of the settings and its own timer through one method,
 * _look, which decides which plan alerts are due. start must first load the stored record of
 * announced alerts; until then _look returns early. A look records its decision in memory, starts
 * saving it, arms the next timer and only then emits the alerts.
 */
#include "providers/plan_alerts.h"

#include "providers/settings_provider.h"
#include "providers/vpn_provider.h"
#include "services/account/storage_service.h"
#include "utils/scheduler.h"

#include <algorithm>
#include <exception>

namespace morva {

namespace {

const QString kAnnouncedKey = QStringLiteral("plan_alerts");

} // namespace

PlanAlerts::PlanAlerts(VpnProvider &vpn, SettingsProvider &settings, StorageService &storage, Scheduler &scheduler,
                       Clock now, QObject *parent)
    : QObject(parent)
    , m_vpn(&vpn)
    , m_settings(&settings)
    , m_storage(storage)
    , m_scheduler(scheduler)
    , m_now(std::move(now))
{
    connect(&vpn, &VpnProvider::changed, this, &PlanAlerts::_look);
    connect(&settings, &SettingsProvider::changed, this, &PlanAlerts::_look);
}

PlanAlerts::~PlanAlerts() = default;

QCoro::Task<> PlanAlerts::start()
{
    if (m_running)
        co_return;
    m_running = true;
    const int run = ++m_run;
    QPointer<PlanAlerts> self(this);
    QStringList announced;
    try {
        announced = (co_await m_storage.getSettingOr(kAnnouncedKey, QStringList())).toStringList();
    } catch (const std::exception &error) {
        // Without the record an alert may come once more after a restart;
        // that beats never warning at all.
        qWarning("MorvaVPN: cannot read which plan alerts were shown: %s", error.what());
    }
    // A stop and a new start during the read leave m_running true, so the run number has to tell
    // them apart: the first call holds run 1, m_run is now 2, and the older result is dropped.
    if (!self || run != m_run || !m_running)
        co_return;
    m_announced = announced;
    m_loaded = true;
    _look();
}

void PlanAlerts::stop()
{
    m_running = false;
    m_loaded = false;
    m_check.reset();
}

void PlanAlerts::_look()
{
    m_check.reset();
    if (!m_running || !m_loaded || !m_vpn || !m_settings)
        return;
    if (!m_settings->notifications() || m_vpn->demoMode())
        return;
    const QDateTime now = m_now();
    const std::optional<SubscriptionInfo> info = m_vpn->subscriptionInfo();
    const PlanAlertDecision decision = decidePlanAlerts(info, now, m_announced);
    // Memory is updated before the save starts and before any alert is emitted, so a look that
    // happens meanwhile already counts these alerts as announced.
    if (decision.announced != m_announced) {
        m_announced = decision.announced;
        QCoro::connect(_save(m_announced), this, [] {});
    }
    _arm(now);
    // A slot of alertDue may delete this object, so the loop checks after each emit; decision and
    // info are locals and outlive it.
    QPointer<PlanAlerts> self(this);
    for (const PlanAlert alert : decision.show) {
        emit alertDue(alert, *info);
        if (!self)
            return;
    }
}

void PlanAlerts::_arm(const QDateTime &now)
{
    const std::optional<QDateTime> next = nextPlanAlertTime(m_vpn->subscriptionInfo(), now, m_announced);
    if (!next)
        return;
    const std::chrono::milliseconds untilDue(now.msecsTo(*next));
    // With a mark three hours away and a period of one minute, this looks again in a minute and
    // re-arms; with 20 seconds left it waits just those 20 seconds.
    m_check = m_scheduler.callAfter(std::min(untilDue, m_checkPeriod), [this] { _look(); });
}

QCoro::Task<> PlanAlerts::_save(QStringList announced)
{
    try {
        co_await m_storage.saveSetting(kAnnouncedKey, announced);
    } catch (const std::exception &error) {
        // The alert is still shown; this run remembers it in memory.
        qWarning("MorvaVPN: cannot record the plan alerts shown: %s", error.what());
    }
}

} // namespace morva
