#pragma once

#include <QAbstractSocket>
#include <qcoro/qcorotask.h>

#include <chrono>

namespace morva {

// Waits for a connection that `socket` was asked to open: true once it is
// connected, false as soon as the attempt fails (QCoro's waitForConnected
// would sit out the whole limit on a refusal) or after `limit`.
QCoro::Task<bool> connectedWithin(QAbstractSocket &socket, std::chrono::milliseconds limit);

} // namespace morva
