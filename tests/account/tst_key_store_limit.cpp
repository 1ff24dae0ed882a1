// The key store's time limit against a Secret Service that never answers:
// this process owns the service's bus name on a private session bus and
// leaves every call unanswered, as a hung keyring daemon would.
#include "account_fixture.h"
#include "providers/auth_provider.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTest>

#include <atomic>
#include <functional>

using namespace morva;
using namespace morva::testing;
using fake::FakeService;

namespace {

constexpr std::chrono::milliseconds kLimit{100};

class SilentSecretService final : public QDBusVirtualObject {
public:
    std::atomic<int> calls = 0;

    // Taken, never answered.
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override
    {
        ++calls;
        return true;
    }
    QString introspect(const QString &) const override { return {}; }
};

using StoreCall = std::function<QCoro::Task<void>(SecretServiceKeyStore &)>;

} // namespace

Q_DECLARE_METATYPE(StoreCall)

class KeyStoreLimitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A connection of its own, so that the store's calls on the session
        // bus travel through the bus like calls to another process.
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("silent"));
        QVERIFY2(bus.isConnected(), "run this test under dbus-run-session");
        QVERIFY(bus.registerVirtualObject(QStringLiteral("/"), &m_silent, QDBusConnection::SubPath));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.secrets")));
    }

    void everyCallEndsWithTheStoresError_data()
    {
        QTest::addColumn<StoreCall>("call");
        QTest::addColumn<QString>("operation");
        QTest::newRow("read") << StoreCall([](SecretServiceKeyStore &store) -> QCoro::Task<void> {
            co_await store.read(QStringLiteral("access_token"));
        }) << "read";
        QTest::newRow("write") << StoreCall([](SecretServiceKeyStore &store) -> QCoro::Task<void> {
            co_await store.write(QStringLiteral("access_token"), QStringLiteral("at-1"));
        }) << "write";
        QTest::newRow("delete") << StoreCall([](SecretServiceKeyStore &store) -> QCoro::Task<void> {
            co_await store.remove(QStringLiteral("access_token"));
        }) << "delete";
    }

    void everyCallEndsWithTheStoresError()
    {
        QFETCH(StoreCall, call);
        QFETCH(QString, operation);
        SecretServiceKeyStore store(QStringLiteral("MorvaVPN-test-silent"), kLimit);
        try {
            awaitTask(call(store));
            QFAIL("the call succeeded");
        } catch (const SecureStoreError &failure) {
            const QString text = QString::fromUtf8(failure.what());
            QVERIFY2(text.contains(QStringLiteral("cannot %1 \"access_token\"").arg(operation)), failure.what());
            QVERIFY2(text.contains(QStringLiteral("no answer within 100 ms")), failure.what());
        }
        // The store did reach the service.
        QVERIFY(m_silent.calls > 0);
    }

    void signInEndsWhenTheStoreNeverAnswers()
    {
        ServiceFixture f(std::chrono::milliseconds(2000), kLimit);
        AuthProvider auth(*f.api, *f.storage, DemoAccount{});

        awaitTask(auth.checkAuth());
        QVERIFY(auth.initialized());
        QVERIFY(!auth.isAuthenticated());
        QVERIFY(!auth.isLoading());

        const LoginResult result = awaitTask(auth.login(QString::fromLatin1(FakeService::kUserEmail),
                                                        QString::fromLatin1(FakeService::kPassword)));
        QCOMPARE(result, LoginResult::failure);
        QCOMPARE(auth.error(), QStringLiteral("unexpected_error"));
        QVERIFY(!auth.isLoading());
        // The service accepted the sign-in; only storing its tokens failed.
        QCOMPARE(f.service.requestsTo(QStringLiteral("/api/mobile/v1/auth/login")).size(), 1);
    }

private:
    SilentSecretService m_silent;
};

QTEST_GUILESS_MAIN(KeyStoreLimitTest)
#include "tst_key_store_limit.moc"
