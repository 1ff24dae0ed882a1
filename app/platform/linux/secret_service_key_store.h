#pragma once

#ifndef __APPLE__

#include "core/platform/secure_key_store.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QList>
#include <QMap>
#include <QString>

#include <chrono>

namespace morva {

// The secure key store on Linux: the desktop's Secret Service (GNOME Keyring,
// KWallet, KeePassXC) spoken to over the session bus. Each entry is an item
// of the default collection, labelled with the service name and found by the
// attributes QtKeychain gives its entries ("user" is the key, "server" the
// service name), so entries written by either are read by the other.
// Secrets travel in the "plain" session algorithm, over the user's own bus.
// A locked item or collection is unlocked through the service's prompt. A
// call the service does not answer within the time limit fails with
// SecureStoreError, as does every refusal; nothing falls back to a file.
// That limit is for the service's answers, not for the person at the prompt:
// an open prompt ends when the user answers or dismisses it, when the service
// leaves the bus, or after the prompt limit of several minutes.
class SecretServiceKeyStore final : public SecureKeyStore {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{10'000};
    static constexpr std::chrono::milliseconds kDefaultPromptTimeLimit{5 * 60'000};

    explicit SecretServiceKeyStore(QString serviceName = QStringLiteral("MorvaVPN"),
                                   std::chrono::milliseconds timeLimit = kDefaultTimeLimit,
                                   QDBusConnection bus = QDBusConnection::sessionBus());

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    void setPromptTimeLimit(std::chrono::milliseconds limit) { m_promptTimeLimit = limit; }

private:
    // One operation on one key: how its failures read and its answers are taken apart.
    struct Operation;
    class SessionCloser;

    // The service's answer, which may be an error.
    QCoro::Task<QDBusMessage> _send(QDBusMessage message) const;
    // The answer; an error (a time-out included) is thrown as SecureStoreError.
    QCoro::Task<QDBusMessage> _call(const Operation &operation, QDBusMessage message) const;
    QDBusMessage _checked(const Operation &operation, QDBusMessage reply) const;
    QCoro::Task<QDBusObjectPath> _openSession(const Operation &operation) const;
    void _closeSession(const QDBusObjectPath &session) const;
    // The key's items, unlocked (through a prompt where the service asks for one).
    QCoro::Task<QList<QDBusObjectPath>> _findUnlocked(const Operation &operation) const;
    QCoro::Task<QList<QDBusObjectPath>> _unlock(const Operation &operation, QList<QDBusObjectPath> objects) const;
    // Waits for a prompt the service returned; its result, or a failure when dismissed.
    QCoro::Task<QDBusVariant> _completePrompt(const Operation &operation, const QDBusObjectPath &prompt) const;
    QMap<QString, QString> _lookupAttributes(const QString &key) const;
    // CreateItem in `collection`, replacing the key's earlier item.
    QDBusMessage _createItem(const QDBusObjectPath &collection, const QDBusObjectPath &session, const QString &key,
                             const QString &value) const;

    QString m_serviceName;
    std::chrono::milliseconds m_timeLimit;
    std::chrono::milliseconds m_promptTimeLimit = kDefaultPromptTimeLimit;
    QDBusConnection m_bus;
};

} // namespace morva

#endif
