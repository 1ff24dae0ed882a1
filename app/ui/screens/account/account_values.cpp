/*
 * Turns the user, the subscription data and a given time into the texts, colour and fraction that
 * the account screen shows. accountValues assembles the result from the smaller functions, which
 * can also be called on their own. Missing data leads to defaults instead of errors, and the time
 * is passed in, so equal input gives equal output.
 */
#include "ui/screens/account/account_values.h"

#include "ui/formatters/letter_case.h"
#include "ui/l10n/app_localizations.h"
#include "ui/theme/app_colors.h"
#include "utils/byte_count.h"

#include <algorithm>

namespace morva {

namespace {

const QString kEmDash = QStringLiteral("\u2014");
const QString kSeparator = QStringLiteral(" / ");

// used / total > 4 / 5, decided on the integers so that exactly 80 % never
// tips over through rounding. Only called with 0 < used <= total.
bool aboveFourFifths(qint64 used, qint64 total)
{
    // 5·used > 4·total written without overflow: with total = 5q + r,
    // it is 5·(used − 4q) > 4r, and used − 4q <= q + r.
    const qint64 q = total / 5;
    const qint64 r = total % 5;
    const qint64 rest = used - 4 * q;
    // Here used is at most 4q, which is within four fifths whatever r is. For 80 of 100, q is 20
    // and rest is 0: not above.
    if (rest <= 0)
        return false;
    // r is at most 4, so 4r is at most 16, while 5 · 4 is already 20. Returning here also keeps a
    // large rest out of the multiplication below.
    if (rest >= 4)
        return true;
    // For a total of 7, q is 1 and r is 2: 6 used gives 10 > 8, above; 5 used gives 5 > 8, not
    // above.
    return 5 * rest > 4 * r;
}

} // namespace

QString formatDate(const QDateTime &moment)
{
    const QDate date = moment.date();
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

bool subscriptionActive(const std::optional<SubscriptionInfo> &info, const QDateTime &now)
{
    if (!info || !info->expiresAt)
        return true;
    // Strictly later: at the exact moment of expiry the plan is already inactive.
    return *info->expiresAt > now;
}

bool subscriptionUnlimited(const std::optional<SubscriptionInfo> &info)
{
    return !info || info->totalBytes < 1;
}

double usageFraction(const std::optional<SubscriptionInfo> &info)
{
    if (subscriptionUnlimited(info))
        return 0;
    return std::clamp(double(info->usedBytes) / double(info->totalBytes), 0.0, 1.0);
}

QColor usageBarColor(const std::optional<SubscriptionInfo> &info)
{
    if (subscriptionUnlimited(info) || info->usedBytes <= 0)
        return accent::violet;
    // Together with the check before it, this leaves 0 < used <= total, the range aboveFourFifths
    // requires.
    if (info->usedBytes > info->totalBytes)
        return accent::amber;
    return aboveFourFifths(info->usedBytes, info->totalBytes) ? accent::amber : accent::violet;
}

AvatarContent avatarContent(const std::optional<User> &user)
{
    if (!user)
        return {std::nullopt, QStringLiteral("?")};
    if (user->avatarUrl && !user->avatarUrl->isEmpty())
        return {QUrl(*user->avatarUrl), QString()};
    return {std::nullopt, user->initials()};
}

AccountValues accountValues(const std::optional<User> &user, const std::optional<SubscriptionInfo> &info,
                            const QDateTime &now, const AppLocalizations &texts)
{
    AccountValues values;
    values.avatar = avatarContent(user);
    if (user) {
        const QString fullName = user->fullName.value_or(QString());
        // Trimmed only for the test: a name of nothing but spaces gives way to the email, while
        // other names keep their spaces.
        values.name = !fullName.trimmed().isEmpty() ? fullName : user->email;
        values.email = user->email;
    } else {
        values.name = texts.accountUserFallback();
    }
    if (values.name.isEmpty())
        values.name = texts.accountUserFallback();

    values.plan
        = info && info->profileTitle && !info->profileTitle->isEmpty() ? *info->profileTitle : texts.accountFreePlan();
    values.active = subscriptionActive(info, now);
    values.stateWord = upperCaseInvariant(values.active ? texts.accountStateActive() : texts.accountStateInactive());
    values.endDate = info && info->expiresAt ? formatDate(*info->expiresAt) : kEmDash;

    values.unlimited = subscriptionUnlimited(info);
    // unlimited is true whenever info is missing, so the other branch has data to read.
    values.bandwidth = values.unlimited ? texts.accountUnlimited()
                                        : formatBytes(info->usedBytes) + kSeparator + formatBytes(info->totalBytes);
    values.fraction = usageFraction(info);
    values.barColor = usageBarColor(info);
    return values;
}

} // namespace morva
