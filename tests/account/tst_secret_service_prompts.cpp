// The key store against a Secret Service whose entry is locked: the store
// asks to unlock it, follows the prompt the service returns, and reads the
// entry once the prompt completes, or fails when the user dismisses it, however
// long that takes. The stand-in service owns the service's name on a private
// session bus.
#include "account_fixture.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTest>

using namespace morva;
using namespace morva::testing;

namespace {

// Plays a Secret Service with one locked entry and checks how SecretServiceKeyStore gets through
// the unlock prompt. A read travels as D-Bus calls over the session bus to LockedSecretService,
// which reports the entry as locked, hands out a prompt and announces its end with a Completed
// signal. The tests steer that exchange through the service's public flags and judge the outcome
// by the value or the error text the read yields. Service and store share one thread, so either
// side advances only while the event loop runs.
const QString kItem = QStringLiteral("/org/freedesktop/secrets/collection/login/1");
const QString kPrompt = QStringLiteral("/org/freedesktop/secrets/prompt/1");
const QString kSession = QStringLiteral("/org/freedesktop/secrets/session/1");
const QString kServiceName = QStringLiteral("org.freedesktop.secrets");
// The expected text "no answer within 200 ms" further down spells out this value, so the two must
// change together.
constexpr std::chrono::milliseconds kCallLimit{200};

// Folds the three outcomes into one string: the value, "nothing" for an absent entry, or the error
// text. A test can then check success and failure with the same contains(). Exceptions of other
// types pass through.
QString failureOf(QCoro::Task<std::optional<QString>> read)
{
    try {
        return awaitTask(std::move(read)).value_or(QStringLiteral("nothing"));
    } catch (const SecureStoreError &failure) {
        return QString::fromUtf8(failure.what());
    }
}

// Answers as the bus object for every path below the root and tells calls apart by member name
// alone, ignoring path and interface.
class LockedSecretService final : public QDBusVirtualObject {
public:
    explicit LockedSecretService(QDBusConnection bus) : m_bus(std::move(bus)) {}

    bool dismissPrompt = false;
    // The prompt stays open until completePrompt(), as while a person types.
    bool holdPrompt = false;
    // Searches get no answer at all.
    bool ignoreSearches = false;
    // Decides what SearchItems and GetSecret answer. completePrompt() sets it, and init() clears
    // it so that each test starts with a locked entry.
    bool unlocked = false;
    int prompts = 0;

    void completePrompt()
    {
        // Set before the signal goes out, because the store may ask for the secret as soon as the
        // signal arrives.
        unlocked = !dismissPrompt;
        const QList<QDBusObjectPath> item{QDBusObjectPath(kItem)};
        QDBusMessage completed = QDBusMessage::createSignal(kPrompt, QStringLiteral("org.freedesktop.Secret.Prompt"),
                                                            QStringLiteral("Completed"));
        // The signal carries the dismissed flag first and then a variant, which holds the unlocked
        // item paths on success and a plain string after a dismissal.
        completed << dismissPrompt
                  << QVariant::fromValue(QDBusVariant(unlocked ? QVariant::fromValue(item) : QVariant(QString())));
        m_bus.send(completed);
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        const QString member = message.member();
        const QList<QDBusObjectPath> item{QDBusObjectPath(kItem)};
        const QList<QDBusObjectPath> none;
        if (member == QLatin1String("OpenSession")) {
            answer(message, {QVariant::fromValue(QDBusVariant(QString())), QVariant::fromValue(QDBusObjectPath(kSession))});
        } else if (member == QLatin1String("SearchItems") && ignoreSearches) {
            // Swallowed: the caller's time limit decides.
        } else if (member == QLatin1String("SearchItems")) {
            // The reply lists unlocked items first and locked ones second. While locked it is an
            // empty list followed by a list with kItem, which sends the store on to Unlock.
            answer(message, {QVariant::fromValue(unlocked ? item : none), QVariant::fromValue(unlocked ? none : item)});
        } else if (member == QLatin1String("Unlock")) {
            // Nothing is unlocked at once: the empty list with a prompt path tells the caller to
            // run that prompt and wait for its signal.
            answer(message, {QVariant::fromValue(none), QVariant::fromValue(QDBusObjectPath(kPrompt))});
        } else if (member == QLatin1String("Prompt")) {
            ++prompts;
            // The reply to Prompt leaves before Completed, so the caller sees its call succeed
            // first, even when the prompt ends at once.
            answer(message, {});
            if (!holdPrompt)
                completePrompt();
        } else if (member == QLatin1String("GetSecret") && unlocked) {
            QDBusArgument secret;
            secret.beginStructure();
            // The secret is a structure of session path, parameters, value and content type, in
            // this order; the bus signature depends on the order and types streamed here.
            secret << QDBusObjectPath(kSession) << QByteArray() << QByteArray("at-1") << QStringLiteral("text/plain");
            secret.endStructure();
            answer(message, {QVariant::fromValue(secret)});
        } else if (member == QLatin1String("GetSecret")) {
            m_bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.Secret.Error.IsLocked"),
                                                QStringLiteral("the item is locked")));
        } else if (member == QLatin1String("Close")) {
            answer(message, {});
        } else {
            // Returning false makes Qt answer with an error. The ignored search must therefore
            // still reach the true below, or the caller would get an error instead of silence.
            return false;
        }
        return true;
    }
    QString introspect(const QString &) const override { return {}; }

private:
    void answer(const QDBusMessage &message, const QList<QVariant> &arguments)
    {
        m_bus.send(message.createReply(arguments));
    }

    QDBusConnection m_bus;
};

} // namespace

class SecretServicePromptTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(m_bus.isConnected(), "run this test under dbus-run-session");
        // SubPath routes the item, prompt and session paths to this one object. It is registered
        // before the name, so a caller that finds the name also finds the object.
        QVERIFY(m_bus.registerVirtualObject(QStringLiteral("/"), &m_service, QDBusConnection::SubPath));
        QVERIFY(m_bus.registerService(kServiceName));
    }

    // dismissPrompt is not reset here; each test that lets a prompt complete sets it itself.
    void init()
    {
        m_service.unlocked = false;
        m_service.prompts = 0;
        m_service.holdPrompt = false;
        m_service.ignoreSearches = false;
        // serviceLeavingTheBusEndsThePrompt() gives the name away, and the test that runs next
        // needs it back.
        if (!m_bus.interface()->isServiceRegistered(kServiceName))
            QVERIFY(m_bus.registerService(kServiceName));
    }

    void aLockedEntryIsReadAfterThePrompt()
    {
        m_service.dismissPrompt = false;
        SecretServiceKeyStore store(QStringLiteral("MorvaVPN"), std::chrono::milliseconds(2000));
        QCOMPARE(awaitTask(store.read(QStringLiteral("access_token"))), QStringLiteral("at-1"));
        QCOMPARE(m_service.prompts, 1);
    }

    void aDismissedPromptFailsTheRead()
    {
        m_service.dismissPrompt = true;
        SecretServiceKeyStore store(QStringLiteral("MorvaVPN"), std::chrono::milliseconds(2000));
        try {
            awaitTask(store.read(QStringLiteral("access_token")));
            QFAIL("the read succeeded");
        } catch (const SecureStoreError &failure) {
            QVERIFY2(QString::fromUtf8(failure.what()).contains(QStringLiteral("prompt was dismissed")), failure.what());
        }
        // Reached only through the catch. A count of one shows that the store did not open a
        // second prompt after the dismissal.
        QCOMPARE(m_service.prompts, 1);
    }

    // The user answers (or dismisses) the prompt after the call limit has
    // passed: the answer still counts.
    void promptAnsweredAfterTheCallLimit_data()
    {
        QTest::addColumn<bool>("dismiss");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("unlocked") << false << "at-1";
        QTest::newRow("dismissed") << true << "prompt was dismissed";
    }

    void promptAnsweredAfterTheCallLimit()
    {
        QFETCH(bool, dismiss);
        QFETCH(QString, outcome);
        m_service.dismissPrompt = dismiss;
        m_service.holdPrompt = true;
        SecretServiceKeyStore store(QStringLiteral("MorvaVPN"), kCallLimit);
        // A QCoro task starts running when it is created, so the read moves on to the prompt while
        // this function keeps control of when the prompt ends.
        QCoro::Task<std::optional<QString>> read = store.read(QStringLiteral("access_token"));
        QTRY_COMPARE(m_service.prompts, 1);

        // A call with the same limit, sent after the prompt opened, runs out:
        // the prompt has been open for longer than the call limit.
        m_service.ignoreSearches = true;
        SecretServiceKeyStore probe(QStringLiteral("MorvaVPN"), kCallLimit);
        QVERIFY(failureOf(probe.read(QStringLiteral("probe"))).contains(QStringLiteral("no answer within 200 ms")));

        m_service.completePrompt();
        const QString result = failureOf(std::move(read));
        QVERIFY2(result.contains(outcome), qPrintable(result));
    }

    void serviceLeavingTheBusEndsThePrompt()
    {
        m_service.holdPrompt = true;
        SecretServiceKeyStore store(QStringLiteral("MorvaVPN"), kCallLimit);
        QCoro::Task<std::optional<QString>> read = store.read(QStringLiteral("access_token"));
        QTRY_COMPARE(m_service.prompts, 1);
        // Only the name goes away; the connection and the object stay. The read has to notice the
        // loss of the owner, as no Completed signal will come.
        QVERIFY(m_bus.unregisterService(kServiceName));
        const QString result = failureOf(std::move(read));
        QVERIFY2(result.contains(QStringLiteral("left the bus while its prompt was open")), qPrintable(result));
    }

    void unansweredPromptEndsAfterThePromptLimit()
    {
        m_service.holdPrompt = true;
        SecretServiceKeyStore store(QStringLiteral("MorvaVPN"), kCallLimit);
        // Set apart from the 200 ms call limit. The expected text gives these 300 ms as 0.3 s and
        // names the prompt, which tells this failure from a call that timed out.
        store.setPromptTimeLimit(std::chrono::milliseconds(300));
        const QString result = failureOf(store.read(QStringLiteral("access_token")));
        QVERIFY2(result.contains(QStringLiteral("prompt was not answered within 0.3 s")), qPrintable(result));
        QCOMPARE(m_service.prompts, 1);
    }

private:
    // Apart from the store's own connection, so that its calls travel through the bus.
    QDBusConnection m_bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("service"));
    // Built from m_bus, so it must stay declared after it.
    LockedSecretService m_service{m_bus};
};

QTEST_GUILESS_MAIN(SecretServicePromptTest)
#include "tst_secret_service_prompts.moc"
