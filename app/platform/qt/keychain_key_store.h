#pragma once

#include "core/platform/secure_key_store.h"

#include <QString>

#include <chrono>

namespace morva {

// The secure key store on QtKeychain: the macOS keychain, or the Secret
// Service on Linux. Entries live under one service name; nothing falls back
// to a plain-text file. A store that does not answer within the time limit
// fails the call with SecureStoreError.
class KeychainKeyStore final : public SecureKeyStore {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{10'000};

    explicit KeychainKeyStore(QString serviceName = QStringLiteral("MorvaVPN"),
                              std::chrono::milliseconds timeLimit = kDefaultTimeLimit);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString m_serviceName;
    std::chrono::milliseconds m_timeLimit;
};

} // namespace morva
