#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>

namespace morva {

// "MM:SS" under an hour, "H:MM:SS" from one hour on; fractions of a second are
// dropped. A negative duration (the clock went back) reads as zero.
QString formatDuration(std::chrono::microseconds duration);

} // namespace morva
