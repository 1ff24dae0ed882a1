#pragma once

#include <QString>
#include <QtGlobal>

namespace morva {

// A byte count in powers of 1024 with its unit: "0 B", "1023 B", "2 KB",
// "1.5 MB", up to TB ("1024.0 TB" and beyond stay in TB). Counts below one
// byte read "0 B". The screens and the tray show byte counts through this one.
QString formatBytes(qint64 bytes);

} // namespace morva
