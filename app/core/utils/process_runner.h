#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace morva {

struct ProcessResult {
    int exitCode = -1;
    QByteArray standardOutput;
};

// Runs `program` with `arguments` (no shell) and waits for it to end.
// Nothing when it could not be started, crashed or outlived `timeout`
// (it is then killed).
QCoro::Task<std::optional<ProcessResult>> runProcess(QString program, QStringList arguments,
                                                     std::chrono::milliseconds timeout);

} // namespace morva
