/*
 * Runs sing-box for one batch of servers and asks its clash API for their delays. A launch writes
 * the document into a temporary folder and starts the process without waiting for it, so the
 * caller has to wait until the API answers before asking for delays. The port and secret written
 * into the document are kept in the run and used for every request.
 */
#include "services/delay/singbox_delay_run.h"

#include "services/delay/clash_delay_request.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <qcoro/qcoroprocess.h>
#include <qcoro/qcorotimer.h>

#ifdef __linux__
#include <csignal>
#include <sys/prctl.h>
#endif

namespace morva {

namespace {

constexpr std::chrono::milliseconds kAnswerPollGap{50};
constexpr std::chrono::milliseconds kVersionLimit{1000};
// sing-box's own limit ends the request; the socket waits a little longer for that answer.
constexpr std::chrono::milliseconds kAnswerMargin{1500};
constexpr int kKillWaitMs = 2000;

bool writePrivateFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // NewOnly makes the open fail when something already exists at this path, so nothing there is
    // overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    // Permissions are narrowed before the content, which holds the secret, is written.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    // A short write or a failed flush counts as failure, so sing-box is not started on a truncated
    // document.
    return file.write(content) == content.size() && file.flush();
}

} // namespace

SingboxDelayRun::~SingboxDelayRun()
{
    end();
}

void SingboxDelayRun::end()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        // Waits up to 2 s for the killed process to go, so that it is not still using the folder
        // when that is removed.
        m_process.waitForFinished(kKillWaitMs);
    }
    m_folder.remove();
}

std::unique_ptr<SingboxDelayRun> SingboxDelayRun::launch(const QString &singbox,
                                                         const std::vector<TaggedOutbound> &outbounds)
{
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<SingboxDelayRun> run(new SingboxDelayRun);
    std::optional<ClashApiAccess> access = newClashApiAccess();
    if (!access || !run->m_folder.isValid())
        return nullptr;
    run->m_access = std::move(*access);
    // QTemporaryDir makes the folder 0700; the file is the user's alone as well.
    const QString document = run->m_folder.filePath(QStringLiteral("delay-test.json"));
    if (!writePrivateFile(document, delayTestDocument(outbounds, run->m_access)))
        return nullptr;

    QProcess &process = run->m_process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setWorkingDirectory(run->m_folder.path());
#ifdef __linux__
    // Runs in the child before sing-box is executed there.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
    // Returns before the outcome is known; a program that cannot start shows up in
    // waitUntilAnswering.
    process.start(singbox,
                  {QStringLiteral("run"), QStringLiteral("-c"), document, QStringLiteral("-D"), run->m_folder.path()});
    return run;
}

QCoro::Task<std::optional<int>> SingboxDelayRun::delayOf(qsizetype position, QString url,
                                                         std::chrono::milliseconds limit)
{
    const QByteArray target = delayTestTarget(delayOutboundTag(position), url, limit);
    // With a limit of 5000 ms the socket waits up to 6500 ms.
    const std::optional<ClashApiReply> reply = co_await clashApiGet(m_access, target, limit + kAnswerMargin);
    if (!reply)
        co_return std::nullopt;
    co_return delayFromReply(*reply);
}

QCoro::Task<bool> SingboxDelayRun::waitUntilAnswering(std::chrono::milliseconds limit)
{
    // Set before the wait for the start, so the time spent starting counts towards the limit.
    const QDeadlineTimer deadline(limit);
    if (!co_await qCoro(m_process).waitForStarted(limit))
        co_return false;
    // A process that exits early ends the polling without using up the limit.
    while (m_process.state() == QProcess::Running) {
        const std::optional<ClashApiReply> reply = co_await clashApiGet(m_access, "/version", kVersionLimit);
        if (reply && reply->status == 200)
            co_return true;
        if (deadline.hasExpired())
            co_return false;
        co_await QCoro::sleepFor(kAnswerPollGap);
    }
    co_return false;
}

} // namespace morva
