/*
 * Decides when the server list is reloaded and runs the reload. After start, a delayed check in
 * _onCheck compares dueAt with the clock and either arms the next check or starts _refresh, which
 * ends by running _onCheck again, so the chain keeps itself going until stop. The due time comes
 * from VpnProvider's last successful load or, after a failed reload, from m_retryAt.
 */
#include "providers/subscription_refresh_schedule.h"

#include "providers/vpn_provider.h"
#include "utils/scheduler.h"
#include "utils/text.h"

#include <algorithm>

namespace morva {

namespace {

constexpr std::chrono::hours kDefaultInterval{12};
constexpr std::chrono::hours kShortestInterval{1};
constexpr std::chrono::hours kLongestInterval{24 * 7};

} // namespace

// " 24 " gives 24 hours, "0" is raised to one hour and "500" is cut to 168.
std::chrono::hours refreshIntervalFor(const std::optional<QString> &header)
{
    if (!header)
        return kDefaultInterval;
    const QByteArray digits = header->trimmed().toLatin1();
    // Only digits: "12h", "1.5" and "-3" are not whole hours and are ignored.
    if (digits.isEmpty() || !std::all_of(digits.cbegin(), digits.cend(), [](char c) { return c >= '0' && c <= '9'; }))
        return kDefaultInterval;
    // A figure too long for any integer is simply very large.
    const std::int64_t hours
        = text::parseDecimal(std::string_view(digits.constData(), digits.size())).value_or(kLongestInterval.count());
    return std::clamp(std::chrono::hours(hours), kShortestInterval, kLongestInterval);
}

SubscriptionRefreshSchedule::SubscriptionRefreshSchedule(VpnProvider &vpn, Scheduler &scheduler, Clock now,
                                                         RefreshScheduleTimings timings, QObject *parent)
    : QObject(parent)
    , m_vpn(&vpn)
    , m_scheduler(scheduler)
    , m_now(std::move(now))
    , m_timings(std::move(timings))
{
}

SubscriptionRefreshSchedule::~SubscriptionRefreshSchedule() = default;

void SubscriptionRefreshSchedule::start()
{
    if (m_running)
        return;
    m_running = true;
    _arm(m_timings.firstCheck);
}

void SubscriptionRefreshSchedule::stop()
{
    m_running = false;
    m_check.reset();
    m_failures = 0;
    m_retryAt.reset();
}

// A pending retry outranks the age of the list, otherwise an overdue list would be due again right
// after a failed reload. Loaded at 08:00 with a header of "6", the list is due at 14:00.
std::optional<QDateTime> SubscriptionRefreshSchedule::dueAt() const
{
    if (!m_running || !m_vpn)
        return std::nullopt;
    const QDateTime now = m_now();
    if (m_retryAt)
        return *m_retryAt;
    const std::optional<QDateTime> &updated = m_vpn->listUpdatedAt();
    // A clock set back behind the last load cannot say how old the list is.
    if (!updated || *updated > now)
        return now;
    const auto interval
        = refreshIntervalFor(m_vpn->subscriptionInfo() ? m_vpn->subscriptionInfo()->updateInterval : std::nullopt);
    return updated->addSecs(std::chrono::duration_cast<std::chrono::seconds>(interval).count());
}

void SubscriptionRefreshSchedule::_arm(std::chrono::milliseconds delay)
{
    m_check = m_scheduler.callAfter(delay, [this] { _onCheck(); });
}

void SubscriptionRefreshSchedule::_onCheck()
{
    m_check.reset();
    // The chain may end here during a reload, since _refresh calls this method again when it
    // finishes.
    if (!m_running || m_refreshing || !m_vpn)
        return;
    // A load started elsewhere may have succeeded during the back-off, which makes the pending
    // retry needless.
    if (!m_vpn->listFailure()) {
        m_failures = 0;
        m_retryAt.reset();
    }
    const std::optional<QDateTime> due = dueAt();
    if (!due)
        return;
    const QDateTime now = m_now();
    if (*due <= now) {
        QCoro::connect(_refresh(), this, [] {});
        return;
    }
    const std::chrono::milliseconds untilDue(now.msecsTo(*due));
    // With three hours left and a period of one minute, the next look is a minute away; with 20
    // seconds left it is 20 seconds away.
    _arm(std::min(untilDue, m_timings.checkPeriod));
}

QCoro::Task<> SubscriptionRefreshSchedule::_refresh()
{
    // The schedule may be destroyed while the load is awaited, so this guard is tested before any
    // member is touched again.
    QPointer<SubscriptionRefreshSchedule> self(this);
    m_refreshing = true;
    co_await m_vpn->loadSubscription();
    if (!self)
        co_return;
    m_refreshing = false;
    if (!m_running || !m_vpn)
        co_return;
    if (m_vpn->listFailure() && !m_timings.backOff.empty()) {
        // With the default waits the step runs 0, 1, 2, 2, giving one, five, fifteen and again
        // fifteen minutes.
        const std::size_t step = std::min<std::size_t>(m_failures, m_timings.backOff.size() - 1);
        m_retryAt = m_now().addMSecs(m_timings.backOff.at(step).count());
        ++m_failures;
    }
    // A success clears the back-off in the check.
    _onCheck();
}

} // namespace morva
