/*
 * Formats a duration by integer division of its whole seconds; hours are neither padded nor
 * capped.
 */
#include "ui/formatters/quantities.h"

#include <algorithm>

namespace morva {

QString formatDuration(std::chrono::microseconds duration)
{
    using namespace std::chrono;
    const qint64 totalSeconds = std::max<qint64>(0, duration_cast<seconds>(duration).count());
    const qint64 hours = totalSeconds / 3600;
    // For 3725 s, 62 whole minutes leave 2 after % 60, giving "1:02:05".
    const qint64 minutes = totalSeconds / 60 % 60;
    const qint64 seconds = totalSeconds % 60;

    const auto twoDigits = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (hours < 1)
        return twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds);
    return QString::number(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds);
}

} // namespace morva
