#include "platform/keychain_key_store.h"

#include <QCoro/QCoroSignal>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>

namespace morva {

namespace {

// Jobs are owned here rather than deleting themselves, so that a job outlives
// the `finished` signal the coroutine waits for.
template<typename JobType>
std::unique_ptr<JobType> makeJob(const QString &serviceName, const QString &key)
{
    auto job = std::make_unique<JobType>(serviceName);
    job->setAutoDelete(false);
    job->setKey(key);
    return job;
}

QCoro::Task<void> runJob(QKeychain::Job &job)
{
    // Started from the event loop, so that a job finishing at once cannot
    // signal before this coroutine listens.
    QTimer::singleShot(0, &job, [&job] { job.start(); });
    co_await qCoro(&job, &QKeychain::Job::finished);
}

SecureStoreError storeError(const char *operation, const QString &key, const QKeychain::Job &job)
{
    // The job's message names the failure, never the stored value.
    return SecureStoreError(QStringLiteral("secure store: cannot %1 \"%2\": %3")
                                .arg(QLatin1String(operation), key, job.errorString())
                                .toStdString());
}

} // namespace

KeychainKeyStore::KeychainKeyStore(QString serviceName) : m_serviceName(std::move(serviceName)) {}

QCoro::Task<std::optional<QString>> KeychainKeyStore::read(QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_serviceName, key);
    co_await runJob(*job);
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        throw storeError("read", key, *job);
    co_return job->textData();
}

QCoro::Task<void> KeychainKeyStore::write(QString key, QString value)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_serviceName, key);
    job->setTextData(value);
    co_await runJob(*job);
    if (job->error() != QKeychain::NoError)
        throw storeError("write", key, *job);
}

QCoro::Task<void> KeychainKeyStore::remove(QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_serviceName, key);
    co_await runJob(*job);
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        throw storeError("delete", key, *job);
}

} // namespace morva
