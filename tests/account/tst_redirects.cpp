// Redirects from the service and the subscription host, against two loopback
// servers: the stand-in service and a second one that stands for another
// origin. Tokens, passwords and device headers must never reach the second.
#include "account_fixture.h"
#include "models/subscription_exception.h"
#include "services/subscription/subscription_service.h"

#include <QTest>

using namespace morva;
using namespace morva::testing;
using fake::FakeService;

namespace {

// The same path serves as the overridden endpoint and as the path of the redirect target, so a
// followed redirect would show up in the request lists under this name.
const QString kLogin = QStringLiteral("/api/mobile/v1/auth/login");
const QString kMe = QStringLiteral("/api/mobile/v1/me");
const QString kDocument = QStringLiteral("/sub/u-1001");

const QString kUser = QString::fromLatin1(FakeService::kUserEmail);
const QString kPassword = QString::fromLatin1(FakeService::kPassword);

// The target goes into a Location header, so it may be a bare path or a full URL; the tests use
// both.
FakeService::Override redirectTo(int status, const QString &location)
{
    FakeService::Override redirect{status, "text/plain", "moved", 0, 1};
    redirect.extraHeaders = {{"Location", location.toUtf8()}};
    return redirect;
}

// Each test builds its own fixture, so overrides and recorded requests do not carry over between
// data rows. The base is constructed first, which is why identity is ready when subscriptions is
// initialised.
struct RedirectFixture : ServiceFixture {
    FakeService elsewhere;
    SubscriptionService subscriptions{identity};

    RedirectFixture()
    {
        if (!elsewhere.listen())
            qFatal("the second server cannot listen");
        subscriptions.setTimeLimit(std::chrono::milliseconds(2000));
    }

    quint16 servicePort() const { return QUrl(service.baseUrl()).port(); }

    // An address on another origin than the service, of the kind the test names.
    QString otherOrigin(const QString &kind, const QString &path) const
    {
        // Only this kind leads to the second server. The other two keep the service's port, so
        // their tests rely on the request count and the reported error rather than on elsewhere
        // staying empty.
        if (kind == u"port")
            return elsewhere.baseUrl() + path;
        if (kind == u"host")
            return QStringLiteral("http://localhost:%1%2").arg(servicePort()).arg(path);
        return QStringLiteral("https://127.0.0.1:%1%2").arg(servicePort()).arg(path);
    }

    qsizetype requestsTo(const QString &path) const { return service.requestsTo(path).size(); }
};

// Turns a failed call into a value the test can compare. Only ApiException is caught; another
// exception type escapes to the caller.
ApiException apiFailureOf(auto call)
{
    try {
        awaitTask(std::move(call));
    } catch (const ApiException &exception) {
        return exception;
    }
    // Status 0 matches none of the redirect statuses, so a call that wrongly succeeds fails the
    // caller's first comparison.
    return ApiException(0, QStringLiteral("no failure"));
}

// Fills the data table of whichever test's _data slot calls it. 307 and 308 require the method and
// body to be repeated, so following one at sign-in would resend the password.
void addOtherOrigins()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<int>("status");
    QTest::newRow("302 to another port") << "port" << 302;
    QTest::newRow("307 to another host name") << "host" << 307;
    QTest::newRow("308 to another scheme") << "scheme" << 308;
}

} // namespace

class RedirectsTest : public QObject {
    Q_OBJECT

private slots:
    void signInIsNotResentToAnotherOrigin_data() { addOtherOrigins(); }
    void signInIsNotResentToAnotherOrigin()
    {
        QFETCH(QString, origin);
        QFETCH(int, status);
        RedirectFixture f;
        f.service.setOverride(kLogin, redirectTo(status, f.otherOrigin(origin, kLogin)));

        const ApiException failure = apiFailureOf(f.api->login(kUser, kPassword));

        QCOMPARE(failure.statusCode(), status);
        QCOMPARE(failure.error(), QStringLiteral("redirect_not_followed"));
        // With the localhost row a followed redirect would return to this same server and make the
        // count 2.
        QCOMPARE(f.requestsTo(kLogin), 1);
        QVERIFY(f.elsewhere.requests().isEmpty());
        QCOMPARE(stored(f.storage->getAccessToken()), std::nullopt);
    }

    void tokenIsNotSentToAnotherOrigin_data() { addOtherOrigins(); }
    void tokenIsNotSentToAnotherOrigin()
    {
        QFETCH(QString, origin);
        QFETCH(int, status);
        RedirectFixture f;
        f.signInDirectly();
        f.service.setOverride(kMe, redirectTo(status, f.otherOrigin(origin, kMe)));

        const ApiException failure = apiFailureOf(f.api->me());

        QCOMPARE(failure.statusCode(), status);
        QCOMPARE(failure.error(), QStringLiteral("redirect_not_followed"));
        QCOMPARE(f.requestsTo(kMe), 1);
        QVERIFY(f.elsewhere.requests().isEmpty());
        awaitTask(f.storage->clearTokens());
    }

    void redirectWithinTheServiceIsFollowed_data()
    {
        QTest::addColumn<bool>("absolute");
        QTest::newRow("relative location") << false;
        QTest::newRow("absolute location") << true;
    }

    void redirectWithinTheServiceIsFollowed()
    {
        QFETCH(bool, absolute);
        RedirectFixture f;
        f.signInDirectly();
        // The redirect points back to its own path, so the override has to give way after the
        // first request for the second to get the account data.
        f.service.setOverride(kMe, redirectTo(302, absolute ? f.service.baseUrl() + kMe : kMe));

        const Json data = awaitTask(f.api->me());

        QCOMPARE(data.at("user").at("email").get<std::string>(), kUser.toStdString());
        const QList<FakeService::Recorded> requests = f.service.requestsTo(kMe);
        QCOMPARE(requests.size(), 2);
        // The last request is the followed one: within the origin the token must still be sent.
        QVERIFY(requests.last().headers.value("authorization").startsWith("Bearer "));
        awaitTask(f.storage->clearTokens());
    }

    void subscriptionIsNotFetchedFromAnotherOrigin_data() { addOtherOrigins(); }
    void subscriptionIsNotFetchedFromAnotherOrigin()
    {
        QFETCH(QString, origin);
        QFETCH(int, status);
        RedirectFixture f;
        f.service.setOverride(kDocument, redirectTo(status, f.otherOrigin(origin, kDocument)));

        // A refused redirect surfaces here as the plain HTTP status, for example http_302, not as
        // redirect_not_followed as in the API client.
        QCOMPARE(fetchFailure(f.subscriptions, f.service.baseUrl() + kDocument),
                 QStringLiteral("http_%1").arg(status));
        QCOMPARE(f.requestsTo(kDocument), 1);
        QVERIFY(f.elsewhere.requests().isEmpty());
    }

    void subscriptionRedirectOnItsHostKeepsTheDeviceHeaders()
    {
        RedirectFixture f;
        const QString moved = QStringLiteral("/sub/moved");
        // The two paths differ, so the first request and the followed one can be looked up
        // separately.
        f.service.setOverride(moved, redirectTo(301, kDocument));

        const ParsedSubscription subscription = awaitTask(f.subscriptions.fetch(f.service.baseUrl() + moved));

        QVERIFY(!subscription.profiles.isEmpty());
        const QList<FakeService::Recorded> followed = f.service.requestsTo(kDocument);
        QCOMPARE(followed.size(), 1);
        QCOMPARE(followed.first().headers.value("x-hwid"), f.service.requestsTo(moved).first().headers.value("x-hwid"));
        // Without this check, a header missing from both requests would compare equal as two empty
        // values.
        QVERIFY(!followed.first().headers.value("x-hwid").isEmpty());
    }
};

QTEST_GUILESS_MAIN(RedirectsTest)
#include "tst_redirects.moc"
