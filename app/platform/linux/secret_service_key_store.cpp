/*
 * Stores, reads and deletes text values in the desktop's Secret Service over D-Bus, as coroutines
 * that suspend while they wait for answers. Each public operation creates an Operation, which puts
 * its name and key into the errors, and sends its requests through _send, mostly by way of _call,
 * where _checked turns error replies into exceptions. Reading and deleting start with
 * _findUnlocked; reading and writing also open a session, which SessionCloser closes. Where the
 * service answers with a prompt path, _completePrompt shows the prompt and waits for its end. The
 * coroutines use the store's members after suspending, so the store must outlive them.
 */
#ifndef __APPLE__

#include "platform/linux/secret_service_key_store.h"

#include <QCoro/QCoroSignal>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QObject>

namespace morva {

namespace {

const QString kService = QStringLiteral("org.freedesktop.secrets");
const QString kServicePath = QStringLiteral("/org/freedesktop/secrets");
const QString kServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString kCollectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
const QString kItemInterface = QStringLiteral("org.freedesktop.Secret.Item");
const QString kPromptInterface = QStringLiteral("org.freedesktop.Secret.Prompt");
const QString kSessionInterface = QStringLiteral("org.freedesktop.Secret.Session");
// The one error that write answers by unlocking and trying again instead of failing.
const QString kLockedError = QStringLiteral("org.freedesktop.Secret.Error.IsLocked");

// The API's Secret structure, (oayays): the value as the session encodes it
// ("plain": as it is) and its content type.
struct SecretValue {
    // The path _openSession returned for the same operation; the value is encoded for that
    // session.
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

using Attributes = QMap<QString, QString>;

} // namespace
} // namespace morva

// The macro has to stand outside any namespace, which is why the namespace closes before it and
// reopens after it.
Q_DECLARE_METATYPE(morva::SecretValue)

namespace morva {

namespace {

// Writes the fields in the order of the signature (oayays): object path, two byte arrays, string.
// The reading operator below must keep the same order.
QDBusArgument &operator<<(QDBusArgument &argument, const SecretValue &secret)
{
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SecretValue &secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

// Teaches QtDBus to marshal the two custom types. The constructor calls it, so it has run before
// any message carries one; the static makes later calls do nothing.
void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<SecretValue>();
        qDBusRegisterMetaType<Attributes>();
        return true;
    }();
    (void)registered;
}

// Listens for a prompt's Completed signal, which may come before anyone waits.
// Also notes the service leaving the bus, which ends the prompt with it.
class PromptWaiter final : public QObject {
    Q_OBJECT

public:
    // Tells a coroutine that has not started waiting yet that the end has already come, since a
    // signal emitted earlier would be missed.
    bool done = false;
    bool dismissed = false;
    bool serviceGone = false;
    QDBusVariant result;

signals:
    void completed();

public slots:
    // Connected by its name and parameter types as text, so a change to either must also be made
    // in the SLOT strings of _completePrompt.
    void onCompleted(bool wasDismissed, const QDBusVariant &value)
    {
        // The fields are set before the signal is emitted, because the signal may resume the
        // coroutine that reads them.
        done = true;
        dismissed = wasDismissed;
        result = value;
        emit completed();
    }

    void onServiceGone()
    {
        done = true;
        serviceGone = true;
        emit completed();
    }
};

// The API's "/": no prompt needed, no such collection.
bool isNone(const QDBusObjectPath &path)
{
    return path.path() == QLatin1String("/");
}

// Only builds the message; nothing is sent until _send or the bus gets it.
QDBusMessage serviceCall(const QString &path, const QString &interface, const QString &method)
{
    return QDBusMessage::createMethodCall(kService, path, interface, method);
}

} // namespace

// Closes the session when the operation that opened it ends, however it ends.
class SecretServiceKeyStore::SessionCloser {
public:
    // Create it right after the session is opened, so that a later co_return or exception in the
    // operation still closes the session.
    SessionCloser(const SecretServiceKeyStore &store, QDBusObjectPath session)
        : m_store(store)
        , m_session(std::move(session))
    {
    }
    ~SessionCloser() { m_store._closeSession(m_session); }
    SessionCloser(const SessionCloser &) = delete;
    SessionCloser &operator=(const SessionCloser &) = delete;

private:
    const SecretServiceKeyStore &m_store;
    QDBusObjectPath m_session;
};

// What one operation needs to describe its failures, and the checked access to reply arguments.
// The failure methods return the error and leave the throw to the caller, while argument, paths
// and path throw by themselves.
struct SecretServiceKeyStore::Operation {
    Operation(const char *operationName, QString forKey) : name(operationName), key(std::move(forKey)) { }

    // Not copied, so it must point to text that outlives the operation, such as the literals used
    // here.
    const char *name; // "read", "write" or "delete"
    QString key;

    SecureStoreError failure(const QString &reason) const { return SecureStoreError::about(name, key, reason); }
    SecureStoreError noAnswer(std::chrono::milliseconds limit) const
    {
        return SecureStoreError::noAnswer(name, key, limit);
    }
    SecureStoreError unexpected(const QDBusMessage &reply) const
    {
        return failure(QStringLiteral("the Secret Service answered %1 in an unexpected form").arg(reply.member()));
    }

    // The argument at `index` of a reply, which must have the D-Bus signature
    // `signature`: a service that answers otherwise fails the operation.
    QDBusArgument argument(const QDBusMessage &reply, int index, const char *signature) const
    {
        const QList<QVariant> arguments = reply.arguments();
        if (index < arguments.size() && arguments.at(index).canConvert<QDBusArgument>()) {
            // The signature is compared before any cast, since qdbus_cast does not report a
            // mismatch. For a SearchItems reply, index 0 must be "ao"; a reply with no arguments
            // or with a string there throws.
            const auto argument = arguments.at(index).value<QDBusArgument>();
            if (argument.currentSignature() == QLatin1String(signature))
                return argument;
        }
        throw unexpected(reply);
    }

    QList<QDBusObjectPath> paths(const QDBusMessage &reply, int index) const
    {
        return qdbus_cast<QList<QDBusObjectPath>>(argument(reply, index, "ao"));
    }

    // A single object path arrives already unpacked as QDBusObjectPath, not as a QDBusArgument, so
    // it needs its own check.
    QDBusObjectPath path(const QDBusMessage &reply, int index) const
    {
        const QList<QVariant> arguments = reply.arguments();
        if (index < arguments.size() && arguments.at(index).canConvert<QDBusObjectPath>())
            return arguments.at(index).value<QDBusObjectPath>();
        throw unexpected(reply);
    }
};

SecretServiceKeyStore::SecretServiceKeyStore(QString serviceName, std::chrono::milliseconds timeLimit,
                                             QDBusConnection bus)
    : m_serviceName(std::move(serviceName))
    , m_timeLimit(timeLimit)
    , m_bus(std::move(bus))
{
    registerTypes();
}

QCoro::Task<std::optional<QString>> SecretServiceKeyStore::read(QString key)
{
    const Operation operation("read", key);
    // The search comes first, so a key without an entry gives nullopt without opening a session.
    const QList<QDBusObjectPath> items = co_await _findUnlocked(operation);
    if (items.isEmpty())
        co_return std::nullopt;

    const QDBusObjectPath session = co_await _openSession(operation);
    const SessionCloser closer(*this, session);
    // If several items match, the first one is read: those found unlocked come before those that
    // had to be unlocked.
    QDBusMessage get = serviceCall(items.first().path(), kItemInterface, QStringLiteral("GetSecret"));
    get << QVariant::fromValue(session);
    const QDBusMessage reply = co_await _call(operation, get);
    const auto secret = qdbus_cast<SecretValue>(operation.argument(reply, 0, "(oayays)"));
    co_return QString::fromUtf8(secret.value);
}

QCoro::Task<void> SecretServiceKeyStore::write(QString key, QString value)
{
    const Operation operation("write", key);
    QDBusMessage alias = serviceCall(kServicePath, kServiceInterface, QStringLiteral("ReadAlias"));
    alias << QStringLiteral("default");
    // ReadAlias answers "/" when the alias points to no collection, which the check below turns
    // into an error.
    const QDBusObjectPath collection = operation.path(co_await _call(operation, alias), 0);
    if (isNone(collection))
        throw operation.failure(QStringLiteral("the Secret Service has no default collection"));

    const QDBusObjectPath session = co_await _openSession(operation);
    const SessionCloser closer(*this, session);
    // Uses _send rather than _call, because _call would throw on the IsLocked error before it
    // could be handled here.
    QDBusMessage reply = co_await _send(_createItem(collection, session, key, value));
    if (reply.errorName() == kLockedError) {
        // A locked collection is unlocked (the service may prompt) and asked again.
        QList<QDBusObjectPath> locked;
        locked.append(collection);
        co_await _unlock(operation, std::move(locked));
        // Tried only once more: if the collection is still locked, _checked throws on this second
        // reply. The message is built afresh for the same session.
        reply = co_await _send(_createItem(collection, session, key, value));
    }
    // CreateItem answers with the item at index 0 and a prompt at index 1. With a prompt, the
    // write is complete only once that prompt has completed.
    const QDBusObjectPath prompt = operation.path(_checked(operation, reply), 1);
    if (!isNone(prompt))
        co_await _completePrompt(operation, prompt);
}

QDBusMessage SecretServiceKeyStore::_createItem(const QDBusObjectPath &collection, const QDBusObjectPath &session,
                                                const QString &key, const QString &value) const
{
    // The lookup attributes must be part of the stored ones, or _findUnlocked would not find the
    // item again. For key "token" and service name "App" the item gets user=token, server=App and
    // the two fixed attributes below.
    Attributes attributes = _lookupAttributes(key);
    attributes.insert(QStringLiteral("type"), QStringLiteral("plaintext"));
    attributes.insert(QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain"));
    const QVariantMap properties{
        {QStringLiteral("org.freedesktop.Secret.Item.Label"), m_serviceName},
        {QStringLiteral("org.freedesktop.Secret.Item.Attributes"), QVariant::fromValue(attributes)},
    };
    // The parameters stay empty because a plain session has none. The value goes out as UTF-8,
    // which read decodes again.
    const SecretValue secret{session, {}, value.toUtf8(), QStringLiteral("text/plain")};
    QDBusMessage create = serviceCall(collection.path(), kCollectionInterface, QStringLiteral("CreateItem"));
    create << properties << QVariant::fromValue(secret) << true; // replaces the key's earlier item
    return create;
}

// Deletes each matching item in turn, waiting for its prompt if there is one. No match is no
// error, and a failure part way leaves the remaining items in place.
QCoro::Task<void> SecretServiceKeyStore::remove(QString key)
{
    const Operation operation("delete", key);
    const QList<QDBusObjectPath> items = co_await _findUnlocked(operation);
    for (const QDBusObjectPath &item : items) {
        const QDBusMessage reply
            = co_await _call(operation, serviceCall(item.path(), kItemInterface, QStringLiteral("Delete")));
        const QDBusObjectPath prompt = operation.path(reply, 0);
        if (!isNone(prompt))
            co_await _completePrompt(operation, prompt);
    }
}

// Returns error replies like any other reply, so a caller that does not check the type itself must
// pass the result to _checked.
QCoro::Task<QDBusMessage> SecretServiceKeyStore::_send(QDBusMessage message) const
{
    QDBusPendingCallWatcher watcher(m_bus.asyncCall(message, int(m_timeLimit.count())));
    // Suspends only if the answer is still outstanding. The watcher lives in the coroutine's frame
    // and so stays alive across the wait.
    if (!watcher.isFinished())
        co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    co_return watcher.reply();
}

QCoro::Task<QDBusMessage> SecretServiceKeyStore::_call(const Operation &operation, QDBusMessage message) const
{
    co_return _checked(operation, co_await _send(std::move(message)));
}

// Passes a normal reply through and throws for an error. The two D-Bus names for a missing answer
// become the time limit error; others keep the service's message and error name.
QDBusMessage SecretServiceKeyStore::_checked(const Operation &operation, QDBusMessage reply) const
{
    if (reply.type() != QDBusMessage::ErrorMessage)
        return reply;
    const QString name = reply.errorName();
    if (name == QLatin1String("org.freedesktop.DBus.Error.NoReply")
        || name == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
        throw operation.noAnswer(m_timeLimit);
    throw operation.failure(QStringLiteral("%1 (%2)").arg(reply.errorMessage(), name));
}

QCoro::Task<QDBusObjectPath> SecretServiceKeyStore::_openSession(const Operation &operation) const
{
    QDBusMessage open = serviceCall(kServicePath, kServiceInterface, QStringLiteral("OpenSession"));
    // The second parameter of OpenSession is a variant, so the string is wrapped in QDBusVariant;
    // a bare string would change the call's signature.
    open << QStringLiteral("plain") << QVariant::fromValue(QDBusVariant(QString()));
    // Index 0 holds the algorithm's output, which a plain session does not need; index 1 is the
    // session's path.
    co_return operation.path(co_await _call(operation, open), 1);
}

void SecretServiceKeyStore::_closeSession(const QDBusObjectPath &session) const
{
    // Nothing waits for the answer; the service also ends the session when
    // this process leaves the bus.
    m_bus.send(serviceCall(session.path(), kSessionInterface, QStringLiteral("Close")));
}

// SearchItems answers with two lists, unlocked items at index 0 and locked ones at index 1. The
// locked ones are unlocked, possibly through a prompt, and appended; if that prompt is dismissed,
// the whole operation fails.
QCoro::Task<QList<QDBusObjectPath>> SecretServiceKeyStore::_findUnlocked(const Operation &operation) const
{
    QDBusMessage search = serviceCall(kServicePath, kServiceInterface, QStringLiteral("SearchItems"));
    search << QVariant::fromValue(_lookupAttributes(operation.key));
    const QDBusMessage reply = co_await _call(operation, search);
    QList<QDBusObjectPath> unlocked = operation.paths(reply, 0);
    const QList<QDBusObjectPath> locked = operation.paths(reply, 1);
    if (!locked.isEmpty())
        unlocked += co_await _unlock(operation, locked);
    co_return unlocked;
}

QCoro::Task<QList<QDBusObjectPath>> SecretServiceKeyStore::_unlock(const Operation &operation,
                                                                   QList<QDBusObjectPath> objects) const
{
    QDBusMessage unlock = serviceCall(kServicePath, kServiceInterface, QStringLiteral("Unlock"));
    unlock << QVariant::fromValue(objects);
    const QDBusMessage reply = co_await _call(operation, unlock);
    // Holds what could be unlocked without asking. The rest, if any, depends on the prompt at
    // index 1.
    QList<QDBusObjectPath> unlocked = operation.paths(reply, 0);
    const QDBusObjectPath prompt = operation.path(reply, 1);
    if (isNone(prompt))
        co_return unlocked;
    const QDBusVariant result = co_await _completePrompt(operation, prompt);
    const QVariant value = result.variant();
    // The prompt's result is a variant that should hold the newly unlocked paths. In any other
    // form it adds nothing, and only the paths from the direct answer are returned.
    if (value.canConvert<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentSignature() == QLatin1String("ao"))
            unlocked += qdbus_cast<QList<QDBusObjectPath>>(argument);
    }
    co_return unlocked;
}

// Shows a prompt and returns its result, or throws if it is dismissed, not answered in time or
// lost with the service. The order matters: listen first, then call Prompt, then wait.
QCoro::Task<QDBusVariant> SecretServiceKeyStore::_completePrompt(const Operation &operation,
                                                                 const QDBusObjectPath &prompt) const
{
    PromptWaiter waiter;
    const QString completed = QStringLiteral("Completed");
    QDBusConnection bus = m_bus; // connecting is not a const call
    if (!bus.connect(kService, prompt.path(), kPromptInterface, completed, &waiter,
                     SLOT(onCompleted(bool, QDBusVariant))))
        throw operation.failure(QStringLiteral("cannot follow the Secret Service's prompt"));
    // Removes the signal connection on every way out, exceptions included. It is declared after
    // the objects it refers to, so it is destroyed before them.
    struct Disconnect {
        QDBusConnection &bus;
        const QDBusObjectPath &prompt;
        const QString &signal;
        PromptWaiter &waiter;
        ~Disconnect()
        {
            bus.disconnect(kService, prompt.path(), kPromptInterface, signal, &waiter,
                           SLOT(onCompleted(bool, QDBusVariant)));
        }
    } disconnect{bus, prompt, completed, waiter};

    // Without this watcher, a service that quits with its prompt open would keep the operation
    // waiting until the prompt's time limit.
    QDBusServiceWatcher serviceWatcher(kService, bus, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&serviceWatcher, &QDBusServiceWatcher::serviceUnregistered, &waiter, &PromptWaiter::onServiceGone);

    QDBusMessage show = serviceCall(prompt.path(), kPromptInterface, QStringLiteral("Prompt"));
    show << QString(); // no parent window to attach the prompt to
    // The normal call limit applies here, as Prompt only has to be acknowledged, not answered by
    // the person.
    co_await _call(operation, show);
    // A person may take a while to type a password: the call limit does not
    // apply here.
    if (!waiter.done) {
        // Gives an empty result when the limit passes without the signal. The error shows the
        // limit in seconds: a count of 1500 becomes 1.5.
        const auto ended = co_await qCoro(&waiter, &PromptWaiter::completed, m_promptTimeLimit);
        if (!ended)
            throw operation.failure(QStringLiteral("the Secret Service's prompt was not answered within %1 s")
                                        .arg(m_promptTimeLimit.count() / 1000.0));
    }
    // Must be checked as well as dismissed, which stays false when the service goes away;
    // otherwise an empty result would pass for success.
    if (waiter.serviceGone)
        throw operation.failure(QStringLiteral("the Secret Service left the bus while its prompt was open"));
    if (waiter.dismissed)
        throw operation.failure(QStringLiteral("the Secret Service's prompt was dismissed"));
    co_return waiter.result;
}

// The pair that identifies an entry, shared by searching and storing. Changing a name or value
// here makes entries stored earlier impossible to find.
QMap<QString, QString> SecretServiceKeyStore::_lookupAttributes(const QString &key) const
{
    return {{QStringLiteral("user"), key}, {QStringLiteral("server"), m_serviceName}};
}

} // namespace morva

#include "secret_service_key_store.moc"

#endif
