#pragma once

// Building blocks shared by the account-side tests: the real keychain store
// (a private Secret Service, see with-secret-service.sh), a preferences file
// in a scratch folder, device information the test controls, and the stand-in
// service on a loopback port.

#include "fake_service.h"
#include "core/platform/device_info.h"
#include "platform/qt/json_preferences_store.h"
#include "platform/qt/keychain_key_store.h"
#include "platform/linux/secret_service_key_store.h"
#include "services/account/api_service.h"
#include "services/account/device_identity_service.h"
#include "services/account/storage_service.h"
#include "services/subscription/subscription_service.h"
#include "models/subscription_exception.h"
#include "utils/task_outcome.h"

#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>

#include <exception>
#include <memory>
#include <optional>

namespace morva::testing {

// Runs a task to its end in a nested event loop and rethrows what it threw.
template<typename T>
T awaitTask(QCoro::Task<T> task)
{
    TaskOutcome<T> outcome = waitForOutcome(std::move(task));
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}

// The code of the failure a subscription download ends with, or "(no failure)".
inline QString fetchFailure(SubscriptionService &subscriptions, const QString &url)
{
    try {
        awaitTask(subscriptions.fetch(url));
    } catch (const SubscriptionException &exception) {
        return exception.code();
    }
    return QStringLiteral("(no failure)");
}

class ControlledDeviceInfo final : public DeviceInfo {
public:
    bool fails = false;
    DeviceDetails answer{QStringLiteral("ThinkPad X1 Carbon Gen 9"), QStringLiteral("Linux"),
                         QStringLiteral("linux"), 12, 5, 0};

    QCoro::Task<DeviceDetails> details() override
    {
        if (fails)
            throw DeviceInfoError("no device information in this test");
        // A copy: QCoro's promise moves from a member named in co_return.
        DeviceDetails details = answer;
        co_return details;
    }
};

// A keychain store whose failures the test switches on; everything else goes
// to the real keychain.
class SwitchableKeyStore final : public SecureKeyStore {
public:
    SwitchableKeyStore(QString serviceName, std::chrono::milliseconds timeLimit)
        : m_real(std::move(serviceName), timeLimit)
    {
    }
    bool failReads = false;
    bool failWrites = false;

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        if (failReads)
            throw SecureStoreError("keychain locked in this test");
        co_return co_await m_real.read(key);
    }
    QCoro::Task<void> write(QString key, QString value) override
    {
        if (failWrites)
            throw SecureStoreError("keychain refuses writes in this test");
        co_await m_real.write(key, value);
    }
    QCoro::Task<void> remove(QString key) override { co_await m_real.remove(key); }

private:
    SecretServiceKeyStore m_real;
};

// Storage on the real keychain (a fresh service name per fixture, so entries
// of one test never leak into the next) and a preferences file in a scratch folder.
struct StorageFixture {
    QTemporaryDir folder;
    QString preferencesPath = folder.filePath(QStringLiteral("preferences.json"));
    QString keyStoreName = QStringLiteral("MorvaVPN-test-") + QUuid::createUuid().toString(QUuid::Id128);
    SwitchableKeyStore *keys = nullptr;
    std::unique_ptr<StorageService> storage;

    explicit StorageFixture(std::chrono::milliseconds keyStoreLimit = SecretServiceKeyStore::kDefaultTimeLimit)
    {
        auto keyStore = std::make_unique<SwitchableKeyStore>(keyStoreName, keyStoreLimit);
        keys = keyStore.get();
        storage = std::make_unique<StorageService>(std::move(keyStore),
                                                   std::make_unique<JsonPreferencesStore>(preferencesPath));
    }
};

// The whole account stack against the stand-in service.
struct ServiceFixture : StorageFixture {
    fake::FakeService service;
    ControlledDeviceInfo device;
    DeviceIdentityService identity{*storage, device};
    std::unique_ptr<ApiService> api;

    explicit ServiceFixture(std::chrono::milliseconds timeLimit = std::chrono::milliseconds(2000),
                            std::chrono::milliseconds keyStoreLimit = SecretServiceKeyStore::kDefaultTimeLimit)
        : StorageFixture(keyStoreLimit)
    {
        if (!service.listen())
            qFatal("the stand-in service cannot listen");
        api = std::make_unique<ApiService>(service.baseUrl(), *storage, identity);
        api->setTimeLimit(timeLimit);
    }

    // Stores tokens the service knows, as after an earlier sign-in.
    void signInDirectly(const QString &email = QString::fromLatin1(fake::FakeService::kUserEmail))
    {
        const auto [access, refresh] = service.issueTokens(email);
        awaitTask(storage->setAccessToken(access));
        awaitTask(storage->setRefreshToken(refresh));
    }
};

// An account object whose arrays and objects nest exactly `depth` levels
// (the object itself is the first; at least two), deep in an extra member.
inline QByteArray accountNestedTo(int depth)
{
    const int arrays = depth - 1;
    return R"({"id":"u-1001","email":"user@example.com","extra":)" + QByteArray(arrays, '[')
        + QByteArray(arrays, ']') + "}";
}

inline std::optional<QString> stored(QCoro::Task<std::optional<QString>> read)
{
    return awaitTask(std::move(read));
}

} // namespace morva::testing
