#include "platform/qt/keychain_key_store.h"

#include <QCoro/QCoroSignal>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>

namespace morva {

namespace {

// Jobs are owned here rather than deleting themselves, so that a job outlives
// the `finished` signal the coroutine waits for.
template <typename JobType> std::unique_ptr<JobType> makeJob(const QString &serviceName, const QString &key)
{
    auto job = std::make_unique<JobType>(serviceName);
    job->setAutoDelete(false);
    job->setKey(key);
    return job;
}

// Runs the job and waits at most `limit` for it. A job that did not finish is
// handed over to itself: the keychain backend still holds a pointer to it and
// may answer later, so it must not be deleted before it finishes.
template <typename JobType>
QCoro::Task<void> runJob(std::unique_ptr<JobType> &job, const char *operation, std::chrono::milliseconds limit)
{
    // Started from the event loop, so that a job finishing at once cannot
    // signal before this coroutine listens.
    QKeychain::Job *started = job.get();
    QTimer::singleShot(0, started, [started] { started->start(); });
    const auto finished = co_await qCoro(started, &QKeychain::Job::finished, limit);
    if (finished)
        co_return;
    const QString key = job->key();
    job.release()->setAutoDelete(true);
    throw SecureStoreError::noAnswer(operation, key, limit);
}

} // namespace

KeychainKeyStore::KeychainKeyStore(QString serviceName, std::chrono::milliseconds timeLimit)
    : m_serviceName(std::move(serviceName))
    , m_timeLimit(timeLimit)
{
}

QCoro::Task<std::optional<QString>> KeychainKeyStore::read(QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_serviceName, key);
    co_await runJob(job, "read", m_timeLimit);
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        throw SecureStoreError::about("read", key, job->errorString());
    co_return job->textData();
}

QCoro::Task<void> KeychainKeyStore::write(QString key, QString value)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_serviceName, key);
    job->setTextData(value);
    co_await runJob(job, "write", m_timeLimit);
    if (job->error() != QKeychain::NoError)
        throw SecureStoreError::about("write", key, job->errorString());
}

QCoro::Task<void> KeychainKeyStore::remove(QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_serviceName, key);
    co_await runJob(job, "delete", m_timeLimit);
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        throw SecureStoreError::about("delete", key, job->errorString());
}

} // namespace morva
