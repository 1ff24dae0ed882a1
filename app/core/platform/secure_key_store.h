#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace morva {

// A failure of the platform's secure key store (locked, no service, refused,
// no answer in time).
class SecureStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // "secure store: cannot <operation> "<key>": <reason>". The reason names
    // the failure, never a stored value.
    static SecureStoreError about(const char *operation, const QString &key, const QString &reason)
    {
        return SecureStoreError(QStringLiteral("secure store: cannot %1 \"%2\": %3")
                                    .arg(QLatin1String(operation), key, reason)
                                    .toStdString());
    }

    // The store gave no answer within `limit`.
    static SecureStoreError noAnswer(const char *operation, const QString &key, std::chrono::milliseconds limit)
    {
        return about(operation, key, QStringLiteral("no answer within %1 ms").arg(limit.count()));
    }
};

// The platform's store for secrets: text values by key. Values never leave
// it except through `read`; implementations must not log them. Every call
// ends: a store that does not answer within the implementation's time limit
// fails the call with SecureStoreError.
class SecureKeyStore {
public:
    virtual ~SecureKeyStore() = default;

    // The stored text, or nothing when the key has no entry. Throws SecureStoreError.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // Creates or replaces the entry. Throws SecureStoreError.
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // Removes the entry; a missing entry is not an error. Throws SecureStoreError.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

} // namespace morva
