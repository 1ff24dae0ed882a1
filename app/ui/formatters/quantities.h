#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>

namespace morva {

// A byte count in powers of 1024 with its unit: "0 B", "1023 B", "2 KB",
// "1.5 MB", up to TB ("1024.0 TB" and beyond stay in TB). Counts below one
// byte read "0 B".
QString formatBytes(qint64 bytes);

// "MM:SS" under an hour, "H:MM:SS" from one hour on; fractions of a second are
// dropped. A negative duration (the clock went back) reads as zero.
QString formatDuration(std::chrono::microseconds duration);

} // namespace morva
