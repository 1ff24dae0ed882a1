#pragma once

#include "core/platform/secure_key_store.h"

#include <QString>

namespace morva {

// The secure key store on QtKeychain: the macOS keychain, or the Secret
// Service on Linux. Entries live under one service name; nothing falls back
// to a plain-text file.
class KeychainKeyStore final : public SecureKeyStore {
public:
    explicit KeychainKeyStore(QString serviceName = QStringLiteral("MorvaVPN"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString m_serviceName;
};

} // namespace morva
