#pragma once

// The delay column of the servers screen: what a row shows for a server's
// delay and in which colour band. Pure functions of the measurement.

#include "services/delay/delay_result.h"

#include <QColor>
#include <QMetaType>
#include <QString>

#include <optional>

namespace morva {

class AppLocalizations;
struct AppColors;

// A server's delay as a row knows it: its latest result, and whether a
// measurement is under way.
struct ServerDelay {
    std::optional<DelayResult> result;
    bool measuring = false;
};

enum class DelayBand { blank, measuring, fast, fair, slow, timeout };

// Under 300 ms fast, under 800 ms fair, otherwise slow; a result without an
// answer is a timeout; no result is measuring while a measurement runs, else blank.
DelayBand delayBand(const ServerDelay &delay);

// "87 ms", "TCP 87 ms" for a connection time only, "timeout", "…" while
// measuring, empty when nothing was measured.
QString delayText(const AppLocalizations &l10n, const ServerDelay &delay);

QColor delayBandColour(DelayBand band, const AppColors &colors);

} // namespace morva

Q_DECLARE_METATYPE(morva::ServerDelay)
