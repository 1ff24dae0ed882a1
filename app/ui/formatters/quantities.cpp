#include "ui/formatters/quantities.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace morva {

QString formatBytes(qint64 bytes)
{
    if (bytes < 1)
        return QStringLiteral("0 B");

    static const std::array<QString, 5> units{QStringLiteral("B"), QStringLiteral("KB"),
                                              QStringLiteral("MB"), QStringLiteral("GB"),
                                              QStringLiteral("TB")};
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    while (value >= 1024 && unit < units.size() - 1) {
        value /= 1024;
        ++unit;
    }
    // Halves round up here, so that the rule does not rest on how
    // QString::number treats ties, which Qt leaves undocumented.
    const int decimals = unit < 2 ? 0 : 1;
    const double scale = decimals == 0 ? 1 : 10;
    const double rounded = std::floor(value * scale + 0.5) / scale;
    return QString::number(rounded, 'f', decimals) + QLatin1Char(' ') + units[unit];
}

QString formatDuration(std::chrono::microseconds duration)
{
    using namespace std::chrono;
    const qint64 totalSeconds = std::max<qint64>(0, duration_cast<seconds>(duration).count());
    const qint64 hours = totalSeconds / 3600;
    const qint64 minutes = totalSeconds / 60 % 60;
    const qint64 seconds = totalSeconds % 60;

    const auto twoDigits = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (hours < 1)
        return twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds);
    return QString::number(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':')
        + twoDigits(seconds);
}

} // namespace morva
