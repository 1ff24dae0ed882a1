#include "providers/plan_alert_rules.h"

#include <algorithm>
#include <span>

namespace morva {

namespace {

using namespace std::chrono_literals;

const QString kNoPeriod = QStringLiteral("none");

struct TrafficMark {
    PlanAlert alert;
    int percent;
    const char *name;
};
// Highest first: the first one reached is the one shown.
constexpr TrafficMark kTrafficMarks[] = {
    {PlanAlert::traffic95, 95, "traffic95"},
    {PlanAlert::traffic80, 80, "traffic80"},
};

struct ExpiryMark {
    PlanAlert alert;
    std::chrono::seconds before;
    const char *name;
};
// Nearest to the end first: the first one reached is the one shown.
constexpr ExpiryMark kExpiryMarks[] = {
    {PlanAlert::expiresIn1Day, 24h, "expiry1d"},
    {PlanAlert::expiresIn3Days, 72h, "expiry3d"},
};

bool hasExpiry(const SubscriptionInfo &info)
{
    return info.expiresAt && info.expiresAt->isValid();
}

QString periodOf(const SubscriptionInfo &info)
{
    return hasExpiry(info) ? QString::number(info.expiresAt->toSecsSinceEpoch()) : kNoPeriod;
}

QString entryOf(const char *name, const QString &period)
{
    return QString::fromLatin1(name) + QStringLiteral("@") + period;
}

// Reals keep the comparison free of overflow for any counts a header can
// carry; below 2^53 bytes it is exact.
bool trafficReached(const SubscriptionInfo &info, int percent)
{
    const qint64 used = std::max<qint64>(info.usedBytes, 0);
    return info.totalBytes > 0 && double(used) * 100 >= double(info.totalBytes) * percent;
}

// Marks are listed most urgent first; everything from the shown one on is
// recorded, so that a less urgent alert never follows a more urgent one.
template <typename Mark>
void announceFrom(std::span<const Mark> marks, std::size_t shown, const QString &period, PlanAlertDecision &decision)
{
    if (!decision.announced.contains(entryOf(marks[shown].name, period)))
        decision.show.append(marks[shown].alert);
    for (std::size_t i = shown; i < marks.size(); ++i) {
        const QString entry = entryOf(marks[i].name, period);
        if (!decision.announced.contains(entry))
            decision.announced.append(entry);
    }
}

void decideTraffic(const SubscriptionInfo &info, const QString &period, PlanAlertDecision &decision)
{
    // Unlimited, or no usage header at all: nothing is known about the counter.
    if (info.totalBytes <= 0)
        return;
    const std::span<const TrafficMark> marks(kTrafficMarks);
    for (const TrafficMark &mark : marks) {
        if (!trafficReached(info, mark.percent)) {
            const QString prefix = QString::fromLatin1(mark.name) + QStringLiteral("@");
            decision.announced.removeIf([&prefix](const QString &entry) { return entry.startsWith(prefix); });
        }
    }
    const auto first = std::find_if(marks.begin(), marks.end(),
                                    [&info](const TrafficMark &mark) { return trafficReached(info, mark.percent); });
    if (first != marks.end())
        announceFrom(marks, std::size_t(first - marks.begin()), period, decision);
}

void decideExpiry(const SubscriptionInfo &info, const QDateTime &now, const QString &period,
                  PlanAlertDecision &decision)
{
    if (!hasExpiry(info) || !now.isValid() || *info.expiresAt <= now)
        return;
    const std::chrono::seconds left(now.secsTo(*info.expiresAt));
    const std::span<const ExpiryMark> marks(kExpiryMarks);
    const auto first
        = std::find_if(marks.begin(), marks.end(), [left](const ExpiryMark &mark) { return left <= mark.before; });
    if (first != marks.end())
        announceFrom(marks, std::size_t(first - marks.begin()), period, decision);
}

} // namespace

PlanAlertDecision decidePlanAlerts(const std::optional<SubscriptionInfo> &info, const QDateTime &now,
                                   const QStringList &announced)
{
    PlanAlertDecision decision{{}, announced};
    if (!info)
        return decision;
    const QString period = periodOf(*info);
    // A plan with an expiry names its period for certain: entries of any
    // other period (an earlier one, or unreadable text) are done with.
    if (period != kNoPeriod) {
        const QString suffix = QStringLiteral("@") + period;
        decision.announced.removeIf([&suffix](const QString &entry) { return !entry.endsWith(suffix); });
    }
    decideTraffic(*info, period, decision);
    decideExpiry(*info, now, period, decision);
    return decision;
}

std::optional<QDateTime> nextPlanAlertTime(const std::optional<SubscriptionInfo> &info, const QDateTime &now,
                                           const QStringList &announced)
{
    if (!info || !hasExpiry(*info) || !now.isValid() || *info->expiresAt <= now)
        return std::nullopt;
    const QString period = periodOf(*info);
    std::optional<QDateTime> next;
    for (const ExpiryMark &mark : kExpiryMarks) {
        const QDateTime due = info->expiresAt->addSecs(-mark.before.count());
        if (due <= now || announced.contains(entryOf(mark.name, period)))
            continue;
        if (!next || due < *next)
            next = due;
    }
    return next;
}

} // namespace morva
