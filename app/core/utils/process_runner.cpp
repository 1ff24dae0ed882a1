/*
 * Runs a child process inside a coroutine, which owns the QProcess in its frame until the result
 * is ready. A non-zero exit code is still a result.
 */
#include "utils/process_runner.h"

#include <QProcess>
#include <qcoro/qcoroprocess.h>

namespace morva {

QCoro::Task<std::optional<ProcessResult>> runProcess(QString program, QStringList arguments,
                                                     std::chrono::milliseconds timeout)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // A child that reads its input gets end-of-file at once instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!co_await qCoro(process).start(program, arguments))
        co_return std::nullopt;
    if (!co_await qCoro(process).waitForFinished(timeout)) {
        process.kill();
        // This wait blocks the thread, for at most a second, to let the killed child end before
        // the QProcess is destroyed.
        process.waitForFinished(1000);
        co_return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        co_return std::nullopt;
    co_return ProcessResult{process.exitCode(), process.readAllStandardOutput()};
}

} // namespace morva
