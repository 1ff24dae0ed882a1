#include "utils/byte_count.h"

#include <array>
#include <cmath>

namespace morva {

QString formatBytes(qint64 bytes)
{
    if (bytes < 1)
        return QStringLiteral("0 B");

    static const std::array<QString, 5> units{QStringLiteral("B"), QStringLiteral("KB"), QStringLiteral("MB"),
                                              QStringLiteral("GB"), QStringLiteral("TB")};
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

} // namespace morva
