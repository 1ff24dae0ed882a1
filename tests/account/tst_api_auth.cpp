// The service API client and the authentication state against the stand-in
// service over loopback HTTP, with tokens in a real keychain.
#include "account_fixture.h"
#include "manual_scheduler.h"
#include "models/announcement.h"
#include "models/user.h"
#include "providers/auth_provider.h"
#include "utils/json_depth.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace morva;
using namespace morva::testing;
using fake::FakeService;

// Lets the data tables below carry whole replies: a QTest column needs a type known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(morva::fake::FakeService::Override)

namespace {

const QString kMe = QStringLiteral("/api/mobile/v1/me");
const QString kLogin = QStringLiteral("/api/mobile/v1/auth/login");
const QString kRefresh = QStringLiteral("/api/mobile/v1/auth/refresh");

const QString kUser = QString::fromLatin1(FakeService::kUserEmail);
const QString kTwoFactorUser = QString::fromLatin1(FakeService::kTwoFactorEmail);
const QString kPassword = QString::fromLatin1(FakeService::kPassword);

// Returns the whole header value, so callers compare it with the "Bearer " prefix included.
QByteArray bearerOf(const FakeService::Recorded &request)
{
    return request.headers.value("authorization");
}

// An address where nothing listens: the service is unreachable.
QString unreachableBaseUrl()
{
    // Port 0 lets the system choose a free port. It is read before close(), because a server that
    // no longer listens reports port 0.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// How a call failed, in a form a table can hold.
QString failureOf(QCoro::Task<Json> call)
{
    // The two specific handlers stand before std::exception, which would otherwise take any type
    // derived from it and lose the distinction the tables rely on.
    try {
        awaitTask(std::move(call));
    } catch (const ApiException &exception) {
        return exception.toString();
    } catch (const NetworkError &) {
        return QStringLiteral("NetworkError");
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    }
    return QStringLiteral("no failure");
}

// Catches ApiException alone; another exception passes through to the calling test. A call that
// succeeds gives status 0 and the text "no failure", which match none of the statuses and codes
// the callers expect.
ApiException apiFailureOf(QCoro::Task<Json> call)
{
    try {
        awaitTask(std::move(call));
    } catch (const ApiException &exception) {
        return exception;
    }
    return ApiException(0, QStringLiteral("no failure"));
}

} // namespace

// Tests that need the service build a ServiceFixture of their own, so overrides and recorded
// requests do not carry over from one test to the next. Those that leave tokens in the storage
// clear them at the end. A slot ending in _data fills the table from which its namesake runs once
// per row.
class ApiAuthTest : public QObject {
    Q_OBJECT

private slots:
    void loginStoresTokensAndSendsTheDevice()
    {
        ServiceFixture f;
        const AuthResult result = awaitTask(f.api->login(kUser, kPassword));
        QVERIFY(!result.requires2fa);
        QCOMPARE(textMember(*result.user, "email"), kUser);
        QVERIFY(stored(f.storage->getAccessToken()).has_value());
        QVERIFY(stored(f.storage->getRefreshToken()).has_value());

        // The checks read the request as the service recorded it, so they cover what was really
        // sent and not only what the client meant to send.
        const FakeService::Recorded request = f.service.requestsTo(kLogin).constLast();
        const Json body = request.json();
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
        // Without a second factor the member has to be absent altogether; an empty or null
        // totp_code would fail here.
        QVERIFY(!body.contains("totp_code"));
        // The test stores no hwid itself, so one must be in the storage once login has finished,
        // and the request must have carried that same value.
        const std::optional<QString> hwid = stored(f.storage->getHwid());
        QVERIFY(hwid.has_value());
        QCOMPARE(QString::fromStdString(body["hwid"].get<std::string>()), *hwid);
        QVERIFY(body["device_model"] == "ThinkPad X1 Carbon Gen 9");
        QVERIFY(body["device_platform"] == "linux");
        QVERIFY(body["device_os"] == "Linux 12.5.0");
        awaitTask(f.storage->clearTokens());
    }

    void secondFactorIsAskedThenAccepted()
    {
        ServiceFixture f;
        const AuthResult first = awaitTask(f.api->login(kTwoFactorUser, kPassword));
        QVERIFY(first.requires2fa);
        // The first reply only asks for the code. A token stored at this point would make a
        // half-finished sign-in look like a session.
        QCOMPARE(stored(f.storage->getAccessToken()), std::nullopt);

        const AuthResult second = awaitTask(f.api->login(kTwoFactorUser, kPassword, QStringLiteral("123456")));
        QVERIFY(!second.requires2fa);
        // The code travels as text, so a code with leading zeros would keep them.
        QVERIFY(f.service.requestsTo(kLogin).constLast().json()["totp_code"] == "123456");
        QVERIFY(stored(f.storage->getAccessToken()).has_value());
        awaitTask(f.storage->clearTokens());
    }

    // The reply carries the text "true" where only the boolean counts, next to a full set of
    // tokens. The client has to treat it as a finished sign-in and store at-x.
    void requires2faMustBeTheBooleanTrue()
    {
        ServiceFixture f;
        const Json reply = {{"success", true},
                            {"data", {{"requires_2fa", "true"}, {"access_token", "at-x"}, {"refresh_token", "rt-x"},
                                      {"user", {{"id", "u9"}, {"email", "x@y.z"}}}}}};
        f.service.setOverride(kLogin, {200, "application/json", QByteArray::fromStdString(reply.dump()), 0, 1});
        const AuthResult result = awaitTask(f.api->login(kUser, kPassword));
        QVERIFY(!result.requires2fa);
        QCOMPARE(stored(f.storage->getAccessToken()), QStringLiteral("at-x"));
        awaitTask(f.storage->clearTokens());
    }

    // Each row is one reply to a login and the error code the client has to report for it. The
    // HTTP status is expected unchanged, even when it is 200.
    void envelopeFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("service code") << 400 << QByteArray("application/json")
                                      << QByteArray(R"({"success":false,"error":"invalid_credentials"})")
                                      << "invalid_credentials";
        QTest::newRow("no code") << 400 << QByteArray("application/json") << QByteArray(R"({"success":false})")
                                 << "unknown_error";
        QTest::newRow("null code") << 403 << QByteArray("application/json")
                                   << QByteArray(R"({"success":false,"error":null})") << "unknown_error";
        // A code that is not text is carried over as text: the number 7 becomes "7". A missing or
        // null code becomes unknown_error instead.
        QTest::newRow("code of another type") << 422 << QByteArray("application/json")
                                              << QByteArray(R"({"success":false,"error":7})") << "7";
        // Success needs both a 2xx status and "success":true. This row has only the status, the
        // next one only the flag, and both must fail.
        QTest::newRow("2xx without success") << 200 << QByteArray("application/json")
                                             << QByteArray(R"({"data":{}})") << "unknown_error";
        QTest::newRow("success but 500") << 500 << QByteArray("application/json")
                                         << QByteArray(R"({"success":true,"data":{}})") << "unknown_error";
        // From here on the body cannot be taken as an envelope at all, which gives
        // invalid_response instead of unknown_error.
        QTest::newRow("html page") << 502 << QByteArray("text/html") << QByteArray("<html>oops</html>")
                                   << "invalid_response";
        QTest::newRow("json array") << 200 << QByteArray("application/json") << QByteArray("[1]")
                                    << "invalid_response";
        // The bytes FF and FE never occur in UTF-8, so the body contradicts the character set its
        // header declares.
        QTest::newRow("bytes invalid in the declared set")
            << 200 << QByteArray("application/json; charset=utf-8") << QByteArray("{\"a\":\"\xff\xfe\"}")
            << "invalid_response";
        // The body alone would be a successful envelope; the unknown character set is what has to
        // make it fail.
        QTest::newRow("unsupported character set")
            << 200 << QByteArray("application/json; charset=x-unknown-7") << QByteArray(R"({"success":true})")
            << "invalid_response";
    }

    void envelopeFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        ServiceFixture f;
        f.service.setOverride(kLogin, {status, contentType, body, 0, 1});
        // login() does not yield Json, so apiFailureOf() cannot take it and the exception is
        // caught here. A type other than ApiException leaves the test as an unhandled exception.
        try {
            awaitTask(f.api->login(kUser, QStringLiteral("wrong password")));
            QFAIL("the call succeeded");
        } catch (const ApiException &exception) {
            QCOMPARE(exception.statusCode(), status);
            QCOMPARE(exception.error(), error);
            // The text has the form "ApiException(400): invalid_credentials"; what the user typed
            // must not become part of it.
            QVERIFY(!exception.toString().contains(QStringLiteral("wrong password")));
        }
    }

    // A reply that cannot be received whole is a NetworkError, whatever status came with it. The
    // description column is a prefix, since the reason after "the reply broke off: " may vary.
    void transferFailuresAreNetworkErrors_data()
    {
        QTest::addColumn<FakeService::Override>("override");
        QTest::addColumn<QString>("description");
        QTest::newRow("body breaks off") << FakeService::Override::cutOff(10) << "the reply broke off: ";

        // The status 500 has arrived before the body breaks off, yet the failure must not turn
        // into an ApiException with that status.
        FakeService::Override brokenErrorPage = FakeService::Override::error(500, "server_error");
        brokenErrorPage.sendOnly = 5;
        QTest::newRow("error page breaks off") << brokenErrorPage << "the reply broke off: ";

        // The declared length is one byte over the limit while only 10 bytes are sent. The client
        // has to refuse by the length alone; otherwise the row would end as a reply that broke
        // off.
        FakeService::Override declaredTooLarge{200, "application/json", QByteArray(ApiService::kMaxReplyBytes + 1, ' ')};
        declaredTooLarge.sendOnly = 10;
        QTest::newRow("declared length over 1 MiB") << declaredTooLarge << "reply too large (over 1 MiB)";

        // One round of 4096 blanks is far below the limit, so only counting the bytes as they
        // arrive can stop this reply.
        FakeService::Override endless{200, "application/json", QByteArray(4096, ' ')};
        endless.endless = true;
        QTest::newRow("body without end") << endless << "reply too large (over 1 MiB)";
    }

    void transferFailuresAreNetworkErrors()
    {
        QFETCH(FakeService::Override, override);
        QFETCH(QString, description);
        ServiceFixture f;
        f.signInDirectly();
        f.service.setOverride(kMe, override);
        try {
            awaitTask(f.api->me());
            QFAIL("the call succeeded");
        } catch (const NetworkError &failure) {
            QVERIFY2(QString::fromUtf8(failure.what()).startsWith(description), failure.what());
        } catch (const std::exception &other) {
            // Lands here when the failure was classed wrongly, for instance as an ApiException,
            // and shows its text.
            QFAIL(qPrintable(QStringLiteral("not a network failure: ") + QString::fromUtf8(other.what())));
        }
        awaitTask(f.storage->clearTokens());
    }

    // The limit is inclusive: a body of exactly kMaxReplyBytes is read, while the table above
    // shows one byte more being refused.
    void replyOfExactlyTheSizeLimitIsRead()
    {
        ServiceFixture f;
        f.signInDirectly();
        QByteArray body = R"({"success":true,"data":{"user":{"id":"u-1","email":"a@b.c"}}})";
        // Fills the body up to the limit with blanks. JSON allows white space after the value, so
        // the reply stays valid.
        body += QByteArray(ApiService::kMaxReplyBytes - body.size(), ' ');
        f.service.setOverride(kMe, {200, "application/json", body, 0, 1});
        QCOMPARE(textMember(awaitTask(f.api->me())["user"], "id"), QStringLiteral("u-1"));
        awaitTask(f.storage->clearTokens());
    }

    // Nesting is limited as well as size, because a reply far below 1 MiB can still be deep enough
    // to exhaust the stack of code that walks it recursively. The first two rows fix the exact
    // border, and the last must be refused without descending that far.
    void deeplyNestedReplyIsInvalid_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("at the limit") << json::kMaxNesting << true;
        QTest::newRow("one level more") << json::kMaxNesting + 1 << false;
        QTest::newRow("deep enough to exhaust the stack") << 300'000 << false;
    }

    void deeplyNestedReplyIsInvalid()
    {
        // Counts the levels of the whole reply: for 300000 the account itself is nested to 299998.
        QFETCH(int, depth);
        QFETCH(bool, accepted);
        ServiceFixture f;
        f.signInDirectly();
        // The envelope and `data` are the first two levels.
        const QByteArray body = R"({"success":true,"data":{"user":)" + accountNestedTo(depth - 2) + "}}";
        f.service.setOverride(kMe, {200, "application/json", body, 0, 1});
        if (accepted) {
            QCOMPARE(textMember(awaitTask(f.api->me())["user"], "id"), QStringLiteral("u-1001"));
        } else {
            // The reply is well-formed JSON with status 200, so the depth alone makes it an
            // invalid_response.
            const ApiException failure = apiFailureOf(f.api->me());
            QCOMPARE(failure.statusCode(), 200);
            QCOMPARE(failure.error(), QStringLiteral("invalid_response"));
        }
        awaitTask(f.storage->clearTokens());
    }

    // Follows the whole renewal: me() is refused with the old token, the refresh token is
    // exchanged for new ones, and me() is sent again with the new access token. The caller sees
    // only the final data.
    void expiredTokenIsRefreshedAndTheCallRepeated()
    {
        ServiceFixture f;
        f.signInDirectly();
        // Read before the call, because the refresh replaces the stored token.
        const QString oldAccess = *stored(f.storage->getAccessToken());
        f.service.expireAccessTokens();

        const Json data = awaitTask(f.api->me());
        QCOMPARE(textMember(data["user"], "email"), kUser);

        // Two requests prove the single repeat, and their headers prove the order: the old token
        // first, then the one now in the storage.
        const auto calls = f.service.requestsTo(kMe);
        QCOMPARE(calls.size(), 2);
        QCOMPARE(bearerOf(calls[0]), "Bearer " + oldAccess.toUtf8());
        const QString newAccess = *stored(f.storage->getAccessToken());
        QVERIFY(newAccess != oldAccess);
        QCOMPARE(bearerOf(calls[1]), "Bearer " + newAccess.toUtf8());
        const auto refresh = f.service.requestsTo(kRefresh);
        QCOMPARE(refresh.size(), 1);
        // The access token has expired by now, so the refresh request must go out without it.
        QVERIFY(!refresh[0].headers.contains("authorization"));
        awaitTask(f.storage->clearTokens());
    }

    // The override refuses me() each time while the refresh works. Two calls and one refresh show
    // that the repeated call's 401 is final; without that bound the client would refresh and
    // repeat without end.
    void aSecond401IsNotRefreshedAgain()
    {
        ServiceFixture f;
        f.signInDirectly();
        f.service.setOverride(kMe, FakeService::Override::error(401, "unauthorized"));
        const ApiException failure = apiFailureOf(f.api->me());
        QCOMPARE(failure.statusCode(), 401);
        QCOMPARE(f.service.requestsTo(kMe).size(), 2);
        QCOMPARE(f.service.requestsTo(kRefresh).size(), 1);
        QVERIFY(stored(f.storage->getAccessToken()).has_value());  // the refresh itself worked
        awaitTask(f.storage->clearTokens());
    }

    // Only a refusal of the refresh token ends the session; a refresh that
    // cannot be had (server error, a captive portal's page, time-out) fails
    // the call with its own failure and keeps the tokens.
    void refreshOutcomeDecidesTheTokens_data()
    {
        QTest::addColumn<FakeService::Override>("refreshReply");
        QTest::addColumn<bool>("tokensKept");
        QTest::addColumn<QString>("failure");
        // In the two refused rows the caller gets the 401 of its own call. The reply to the
        // refresh only decides that the tokens go.
        QTest::newRow("refused: 401") << FakeService::Override::error(401, "unauthorized") << false
                                      << "ApiException(401): unauthorized";
        // The code counts here, not the status: a 400 that names the refresh token as invalid is a
        // refusal just like a 401.
        QTest::newRow("refused by name") << FakeService::Override::error(400, "invalid_refresh_token") << false
                                         << "ApiException(401): unauthorized";
        // From this row on the caller gets the failure of the refresh, not the 401 that led to it,
        // because the service has not judged the session.
        QTest::newRow("server error") << FakeService::Override::error(500, "server_error") << true
                                      << "ApiException(500): server_error";
        QTest::newRow("gateway error page") << FakeService::Override::htmlPage(502) << true
                                            << "ApiException(502): invalid_response";
        QTest::newRow("captive portal page") << FakeService::Override::htmlPage(200) << true
                                             << "ApiException(200): invalid_response";
        QTest::newRow("times out") << FakeService::Override::slow(1500) << true << "NetworkError";
    }

    void refreshOutcomeDecidesTheTokens()
    {
        QFETCH(FakeService::Override, refreshReply);
        QFETCH(bool, tokensKept);
        QFETCH(QString, failure);
        // The limit of 400 ms lies well below the 1500 ms of the slow row, so that row times out
        // without a long wait.
        ServiceFixture f(std::chrono::milliseconds(400));
        f.signInDirectly();
        // The cached account and the hwid are stored to see what goes with the tokens: the account
        // is removed together with them, the hwid stays in each row.
        awaitTask(f.storage->saveUserData(Json{{"id", "u-1001"}, {"email", kUser.toStdString()}}));
        awaitTask(f.storage->setHwid(QStringLiteral("ab")));
        const std::optional<QString> refreshToken = stored(f.storage->getRefreshToken());
        f.service.expireAccessTokens();
        f.service.setOverride(kRefresh, refreshReply);

        QCOMPARE(failureOf(f.api->me()), failure);
        // One attempt is made, whatever its outcome; a failed refresh is not tried again within
        // the same call.
        QCOMPARE(f.service.requestsTo(kRefresh).size(), 1);
        QCOMPARE(stored(f.storage->getRefreshToken()).has_value(), tokensKept);
        QCOMPARE(stored(f.storage->getAccessToken()).has_value(), tokensKept);
        QCOMPARE(awaitTask(f.storage->getUserData()).has_value(), tokensKept);
        // Being present is not enough: the kept refresh token must be the one from before the
        // call.
        if (tokensKept)
            QCOMPARE(stored(f.storage->getRefreshToken()), refreshToken);
        QCOMPARE(stored(f.storage->getHwid()), QStringLiteral("ab"));
        awaitTask(f.storage->clearTokens());
    }

    // Nothing is stored here, so me() goes out without an authorization header and is refused.
    // With no refresh token to exchange, the 401 goes straight to the caller and the call is not
    // repeated.
    void noRefreshTokenMeansNoRefresh()
    {
        ServiceFixture f;
        const ApiException failure = apiFailureOf(f.api->me());
        QCOMPARE(failure.statusCode(), 401);
        QCOMPARE(f.service.requestsTo(kRefresh).size(), 0);
        QCOMPARE(f.service.requestsTo(kMe).size(), 1);
        QVERIFY(!f.service.requestsTo(kMe)[0].headers.contains("authorization"));
    }

    // A sign-out must win over a refresh already under way. The refresh reply is held back for 300
    // ms, which leaves time to sign out between the request and its reply.
    void signOutDuringRefreshStoresNothing()
    {
        ServiceFixture f;
        f.signInDirectly();
        f.service.expireAccessTokens();
        f.service.setOverride(kRefresh, FakeService::Override::slow(300, 1));
        AuthProvider auth(*f.api, *f.storage, DemoAccount{});

        // A QCoro task starts running when it is created, so the call is under way before anything
        // awaits it.
        QCoro::Task<Json> pending = f.api->me();
        // Runs the event loop until the refresh request has reached the service. Signing out
        // earlier would not meet a refresh in progress.
        QTRY_COMPARE(f.service.requestsTo(kRefresh).size(), 1);
        awaitTask(auth.logout());

        // The call ends only after the refresh reply has been handled.
        QVERIFY_THROWS_EXCEPTION(ApiException, awaitTask(std::move(pending)));
        // Tokens found here would come from the late reply and would bring back a session the user
        // has ended.
        QCOMPARE(stored(f.storage->getAccessToken()), std::nullopt);
        QCOMPARE(stored(f.storage->getRefreshToken()), std::nullopt);
    }

    void addressesAndAnnouncement()
    {
        ServiceFixture f;
        f.signInDirectly();
        QCOMPARE(awaitTask(f.api->subscriptionUrl()), f.service.baseUrl() + QStringLiteral("/sub/u-1001"));
        QVERIFY(awaitTask(f.api->webAccountUrl(QStringLiteral("subscription")))
                    .startsWith(f.service.baseUrl() + QStringLiteral("/web/subscription?session=")));
        QVERIFY(f.service.requestsTo(QStringLiteral("/api/mobile/v1/auth/web-session")).constLast().json()
                == Json({{"target", "subscription"}}));

        // Sent bare, the & would begin a second query parameter. Encoded as %26 and %3D, the whole
        // text stays inside the value of locale.
        const auto announcement = awaitTask(f.api->fetchAnnouncement(QStringLiteral("ru&admin=1")));
        QCOMPARE(textMember(*announcement, "id"), QStringLiteral("ann-1"));
        QCOMPARE(f.service.requestsTo(QStringLiteral("/api/mobile/v1/announcement")).constLast().query,
                 QStringLiteral("locale=ru%26admin%3D1"));

        // Having no announcement is a normal answer and gives an empty result, not an exception.
        f.service.setAnnouncement(std::nullopt);
        QCOMPARE(awaitTask(f.api->fetchAnnouncement(QStringLiteral("tr"))), std::nullopt);

        f.service.setHasSubscription(false);
        QCOMPARE(apiFailureOf(f.api->get(QStringLiteral("/api/mobile/v1/vpn/subscription"))).error(),
                 QStringLiteral("no_subscription"));

        // The envelope is successful but url is a number. That is an ApiFormatError, kept apart
        // from the ApiException used for failures the service reports.
        f.service.setOverride(QStringLiteral("/api/mobile/v1/vpn/subscription"),
                              {200, "application/json", R"({"success":true,"data":{"url":5}})", 0, 1});
        QVERIFY_THROWS_EXCEPTION(ApiFormatError, awaitTask(f.api->subscriptionUrl()));
        awaitTask(f.storage->clearTokens());
    }

    // An empty referral code means none was given, and the member is then left out of the request.
    void registerSendsReferralOnlyWhenGiven()
    {
        ServiceFixture f;
        const QString path = QStringLiteral("/api/mobile/v1/auth/register");
        awaitTask(f.api->registerAccount(QStringLiteral("new@example.com"), QStringLiteral("long enough"),
                                         QStringLiteral("New Person"), QStringLiteral("ru"), QString()));
        Json body = f.service.requestsTo(path).constLast().json();
        QVERIFY(!body.contains("referral_code"));
        QVERIFY(body["locale"] == "ru");
        QVERIFY(body.contains("hwid"));
        QVERIFY(stored(f.storage->getAccessToken()).has_value());

        // apiFailureOf() takes a task that yields Json, so a small coroutine wraps the
        // registration. The lambda is a temporary; it lives long enough because the task is
        // awaited within this same expression. The address is the one registered above, hence the
        // refusal.
        QCOMPARE(apiFailureOf([&]() -> QCoro::Task<Json> {
                     co_await f.api->registerAccount(QStringLiteral("new@example.com"), QStringLiteral("long enough"),
                                                     QStringLiteral("Again"), QStringLiteral("tr"),
                                                     QStringLiteral("FRIEND1"));
                     co_return Json();
                 }())
                     .error(),
                 QStringLiteral("email_already_registered"));
        // The service records refused requests too, so the second body can still be examined.
        QVERIFY(f.service.requestsTo(path).constLast().json()["referral_code"] == "FRIEND1");
        awaitTask(f.storage->clearTokens());
    }

    // --- AuthProvider ---

    void startWithoutTokenSendsNothing()
    {
        ServiceFixture f;
        AuthProvider auth(*f.api, *f.storage, DemoAccount{});
        // Connected before checkAuth(), as signals sent earlier than the spy exists are not
        // counted.
        QSignalSpy changed(&auth, &AuthProvider::changed);
        awaitTask(auth.checkAuth());
        QVERIFY(auth.initialized());
        QVERIFY(!auth.isAuthenticated());
        QVERIFY(!auth.isLoading());
        QVERIFY(changed.count() >= 2);
        // Without a stored token the check is settled locally, so not even me() may be sent.
        QVERIFY(f.service.requests().isEmpty());
    }

    // With a token present, the account comes from the service's reply to me() and is also written
    // to the storage, where a later start without a connection can find it.
    void startConfirmsTheSessionWithTheService()
    {
        ServiceFixture f;
        f.signInDirectly();
        AuthProvider auth(*f.api, *f.storage, DemoAccount{});
        awaitTask(auth.checkAuth());
        QVERIFY(auth.isAuthenticated());
        QCOMPARE(auth.user()->fullName, QStringLiteral("Ada Lovelace"));
        QCOMPARE(textMember(*awaitTask(f.storage->getUserData()), "id"), QStringLiteral("u-1001"));
        awaitTask(f.storage->clearTokens());
    }

    void offlineStartWithCachedAccountStaysSignedIn()
    {
        ServiceFixture f;
        // Token and account are written straight to the storage, as an earlier run would have left
        // them.
        awaitTask(f.storage->setAccessToken(QStringLiteral("at-cached")));
        awaitTask(f.storage->saveUserData(Json{{"id", "u-7"}, {"email", "cached@example.com"}}));
        // A second client on the same storage, aimed at an address where nothing listens.
        ApiService offline(unreachableBaseUrl(), *f.storage, f.identity);
        AuthProvider auth(offline, *f.storage, DemoAccount{});

        awaitTask(auth.checkAuth());
        QVERIFY(auth.initialized());
        QVERIFY(auth.isAuthenticated());
        QCOMPARE(auth.user()->email, QStringLiteral("cached@example.com"));
        QCOMPARE(stored(f.storage->getAccessToken()), QStringLiteral("at-cached"));
        awaitTask(f.storage->clearTokens());
    }

    // A reply that never arrives whole says nothing about the session, so a cut-off or endless one
    // is treated like being offline: the user stays signed in with the cached account.
    void brokenConfirmationKeepsTheCachedAccount_data()
    {
        QTest::addColumn<FakeService::Override>("override");
        QTest::newRow("reply breaks off") << FakeService::Override::cutOff(10);
        FakeService::Override endless{200, "application/json", QByteArray(4096, ' ')};
        endless.endless = true;
        QTest::newRow("reply without end") << endless;
    }

    void brokenConfirmationKeepsTheCachedAccount()
    {
        QFETCH(FakeService::Override, override);
        ServiceFixture f;
        f.signInDirectly();
        // The cached e-mail is the mark to look for: finding it in user() afterwards shows that
        // the account came from the storage.
        awaitTask(f.storage->saveUserData(Json{{"id", "u-1001"}, {"email", "cached@example.com"}}));
        f.service.setOverride(kMe, override);
        AuthProvider auth(*f.api, *f.storage, DemoAccount{});

        awaitTask(auth.checkAuth());
        QVERIFY(auth.initialized());
        QVERIFY(auth.isAuthenticated());
        QCOMPARE(auth.user()->email, QStringLiteral("cached@example.com"));
        QVERIFY(stored(f.storage->getAccessToken()).has_value());
        awaitTask(f.storage->clearTokens());
    }

    // The counterpart of the broken replies above: here the service's answer arrives whole but its
    // account cannot be used. The user is then signed out, although a readable account is cached.
    void unreadableAccountFromTheServiceSignsOut_data()
    {
        // The account needs both id and email as text. The rows break this with a number, a
        // missing member and a value that is no object.
        QTest::addColumn<QByteArray>("account");
        QTest::newRow("id not text") << QByteArray(R"({"id":5,"email":"user@example.com"})");
        QTest::newRow("no e-mail") << QByteArray(R"({"id":"u-1001"})");
        QTest::newRow("not an object") << QByteArray(R"("u-1001")");
    }

    void unreadableAccountFromTheServiceSignsOut()
    {
        QFETCH(QByteArray, account);
        ServiceFixture f;
        f.signInDirectly();
        awaitTask(f.storage->saveUserData(Json{{"id", "u-1001"}, {"email", kUser.toStdString()}}));
        // The account is pasted in as raw JSON, so a row can hold a bare string as well as an
        // object.
        f.service.setOverride(kMe, {200, "application/json", R"({"success":true,"data":{"user":)" + account + "}}"});
        AuthProvider auth(*f.api, *f.storage, DemoAccount{});

        awaitTask(auth.checkAuth());
        QVERIFY(auth.initialized());
        QVERIFY(!auth.isLoading());
        QVERIFY(!auth.isAuthenticated());
        QCOMPARE(auth.user(), std::nullopt);
        awaitTask(f.storage->clearTokens());
    }

    // The start-up check signs out only when the service refused the session;
    // any other failure keeps the cached sign-in and the tokens, and says why.
    void startCheckOutcomes_data()
    {
        QTest::addColumn<FakeService::Override>("meReply");
        QTest::addColumn<FakeService::Override>("refreshReply");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("checkError");
        // A default Override has neither status nor delay. The test below sets no override for it,
        // which leaves the service to answer as usual.
        const FakeService::Override normal;
        const FakeService::Override expired = FakeService::Override::error(401, "unauthorized");

        QTest::newRow("confirmed") << normal << normal << true << QString();
        QTest::newRow("refresh refused") << expired << FakeService::Override::error(401, "unauthorized") << false
                                         << QString();
        // A 403 that names the refresh token as revoked is a refusal too, so the session ends as
        // with a plain 401.
        QTest::newRow("refresh token refused by name")
            << expired << FakeService::Override::error(403, "refresh_token_revoked") << false << QString();
        // The reported reason is "http_" and the status for an error status, parse_error for a
        // page that is not JSON, and network_error for a time-out.
        QTest::newRow("server error") << FakeService::Override::error(500, "server_error") << normal << true
                                      << "http_500";
        QTest::newRow("captive portal page") << FakeService::Override::htmlPage(200) << normal << true
                                             << "parse_error";
        QTest::newRow("times out") << FakeService::Override::slow(1500) << normal << true << "network_error";
        // me() was answered with 401, but the reason reported is that of the refresh: http_503,
        // not http_401.
        QTest::newRow("refresh answered 503") << expired << FakeService::Override::error(503, "maintenance")
                                              << true << "http_503";
        QTest::newRow("refresh gets a captive portal page")
            << expired << FakeService::Override::htmlPage(200) << true << "parse_error";
        QTest::newRow("refresh times out") << expired << FakeService::Override::slow(1500) << true
                                           << "network_error";
    }

    void startCheckOutcomes()
    {
        QFETCH(FakeService::Override, meReply);
        QFETCH(FakeService::Override, refreshReply);
        QFETCH(bool, signedIn);
        QFETCH(QString, checkError);
        ServiceFixture f(std::chrono::milliseconds(400));
        f.signInDirectly();
        const std::optional<QString> accessToken = stored(f.storage->getAccessToken());
        awaitTask(f.storage->saveUserData(Json{{"id", "u-1001"}, {"email", "cached@example.com"}}));
        // A delay alone also makes an override, so both fields are compared with zero.
        if (meReply.status != 0 || meReply.delayMs != 0)
            f.service.setOverride(kMe, meReply);
        if (refreshReply.status != 0 || refreshReply.delayMs != 0)
            f.service.setOverride(kRefresh, refreshReply);
        // This clock moves only through advanceTo(), which is not called here, so a planned
        // recheck cannot change the state while it is examined. Declared before auth, it is also
        // destroyed after it.
        ManualScheduler clock;
        AuthProvider auth(*f.api, *f.storage, DemoAccount{});
        auth.setRecheckTimer(clock, std::chrono::minutes(1));

        awaitTask(auth.checkAuth());
        QVERIFY(auth.initialized());
        QVERIFY(!auth.isLoading());
        QCOMPARE(auth.isAuthenticated(), signedIn);
        QCOMPARE(auth.user().has_value(), signedIn);
        // No error is written as an empty string in the table, so an absent error is mapped to the
        // same value.
        QCOMPARE(auth.sessionCheckError().value_or(QString()), checkError);
        QCOMPARE(stored(f.storage->getAccessToken()).has_value(), signedIn);
        QCOMPARE(stored(f.storage->getRefreshToken()).has_value(), signedIn);
        QCOMPARE(awaitTask(f.storage->getUserData()).has_value(), signedIn);
        // The rows with a reason are those that keep the cached sign-in, so user() holds a value
        // here, and the access token must be unchanged.
        if (!checkError.isEmpty()) {
            QCOMPARE(auth.user()->email, QStringLiteral("cached@example.com"));
            QCOMPARE(stored(f.storage->getAccessToken()), accessToken);
        }
        awaitTask(f.storage->clearTokens());
    }

    // After a failed check the session is checked again on the clock, and
    // the service's answer then counts as at start.
    void failedCheckIsRepeatedLater()
    {
        ServiceFixture f;
        f.signInDirectly();
        awaitTask(f.storage->saveUserData(Json{{"id", "u-1001"}, {"email", "cached@example.com"}}));
        // The first two checks fail and the third gets the normal reply: at the start, after one
        // minute and after two.
        f.service.setOverride(kMe, FakeService::Override::error(502, "bad_gateway", 2));
        ManualScheduler clock;
        AuthProvider auth(*f.api, *f.storage, DemoAccount{});
        auth.setRecheckTimer(clock, std::chrono::minutes(1));

        awaitTask(auth.checkAuth());
        QCOMPARE(auth.sessionCheckError(), QStringLiteral("http_502"));
        // One second before it is due, the recheck is still waiting.
        clock.advanceTo(std::chrono::seconds(59));
        QCOMPARE(clock.pendingCalls(), 1);

        // Created after the first check, so it counts the signals of the rechecks alone: one each.
        QSignalSpy changed(&auth, &AuthProvider::changed);
        clock.advanceTo(std::chrono::minutes(1));
        // Advancing the clock only starts the check; its request still runs over HTTP, so the test
        // waits for the signal before it looks at the results.
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(f.service.requestsTo(kMe).size(), 2);
        QCOMPARE(auth.sessionCheckError(), QStringLiteral("http_502"));
        QVERIFY(auth.isAuthenticated());

        // The second failure planned another check one minute later, which falls due at two
        // minutes.
        clock.advanceTo(std::chrono::minutes(2));
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(auth.sessionCheckError(), std::nullopt);
        QCOMPARE(auth.user()->fullName, QStringLiteral("Ada Lovelace"));
        QCOMPARE(textMember(*awaitTask(f.storage->getUserData()), "email"), kUser);

        // A confirmed session ends the cycle: nothing more is planned, and three requests were
        // sent in all.
        QCOMPARE(clock.pendingCalls(), 0);
        QCOMPARE(f.service.requestsTo(kMe).size(), 3);
        awaitTask(f.storage->clearTokens());
    }

    // A check left on the clock after a sign-out would later act on a session that no longer
    // exists, so logout() has to drop both the planned call and the error of the last check.
    void signOutCancelsThePlannedCheck()
    {
        ServiceFixture f;
        f.signInDirectly();
        awaitTask(f.storage->saveUserData(Json{{"id", "u-1001"}, {"email", "cached@example.com"}}));
        f.service.setOverride(kMe, FakeService::Override::error(500, "server_error", 1));
        ManualScheduler clock;
        AuthProvider auth(*f.api, *f.storage, DemoAccount{});
        auth.setRecheckTimer(clock, std::chrono::minutes(1));

        awaitTask(auth.checkAuth());
        QCOMPARE(auth.sessionCheckError(), QStringLiteral("http_500"));
        QCOMPARE(clock.pendingCalls(), 1);
        awaitTask(auth.logout());
        QCOMPARE(auth.sessionCheckError(), std::nullopt);
        QCOMPARE(clock.pendingCalls(), 0);
        QVERIFY(!auth.isAuthenticated());
    }

    // The cached id is a number, which User::fromJson() does not accept, so there is no account to
    // fall back on. The access token must be gone afterwards.
    void corruptCachedAccountClearsTheSession()
    {
        ServiceFixture f;
        awaitTask(f.storage->setAccessToken(QStringLiteral("at-unknown")));
        awaitTask(f.storage->saveUserData(Json{{"id", 5}, {"email", "x@y.z"}}));
        AuthProvider auth(*f.api, *f.storage, DemoAccount{});
        awaitTask(auth.checkAuth());
        QVERIFY(!auth.isAuthenticated());
        QCOMPARE(stored(f.storage->getAccessToken()), std::nullopt);
    }

    // The steps run on one provider, so each also shows that nothing is left over from the step
    // before, such as an old error.
    void loginOutcomes()
    {
        ServiceFixture f;
        AuthProvider auth(*f.api, *f.storage, DemoAccount{});

        QCOMPARE(awaitTask(auth.login(kUser, QStringLiteral("nope"))), LoginResult::failure);
        QCOMPARE(auth.error(), QStringLiteral("invalid_credentials"));

        // Being asked for the code is neither a failure nor a sign-in: the user stays signed out,
        // and the earlier invalid_credentials is cleared.
        QCOMPARE(awaitTask(auth.login(kTwoFactorUser, kPassword)), LoginResult::requires2fa);
        QVERIFY(!auth.isAuthenticated());
        QCOMPARE(auth.error(), std::nullopt);

        QCOMPARE(awaitTask(auth.login(kTwoFactorUser, kPassword, QStringLiteral("000000"))), LoginResult::failure);
        QCOMPARE(auth.error(), QStringLiteral("invalid_totp"));

        QCOMPARE(awaitTask(auth.login(kTwoFactorUser, kPassword, QStringLiteral("123456"))), LoginResult::success);
        QVERIFY(auth.isAuthenticated());
        QVERIFY(!auth.isDemo());
        QCOMPARE(auth.user()->email, kTwoFactorUser);
        QCOMPARE(textMember(*awaitTask(f.storage->getUserData()), "email"), kTwoFactorUser);

        const auto url = awaitTask(auth.getWebAccountUrl(QStringLiteral("account")));
        // Only the beginning is compared, because the session value at the end is issued by the
        // service.
        QVERIFY(url && url->startsWith(f.service.baseUrl() + QStringLiteral("/web/account?session=")));

        awaitTask(auth.logout());
        QVERIFY(!auth.isAuthenticated());
        QCOMPARE(stored(f.storage->getAccessToken()), std::nullopt);
        // Signing out removes the session but not the device's identity, so the next login can
        // send the same hwid.
        QVERIFY(stored(f.storage->getHwid()).has_value());
    }

    // At login there is no cached account to fall back on, so a lost connection is a failure with
    // the general code unexpected_error. getWebAccountUrl() gives an empty result instead of
    // letting the exception out.
    void unreachableServiceIsAnUnexpectedError()
    {
        ServiceFixture f;
        ApiService offline(unreachableBaseUrl(), *f.storage, f.identity);
        AuthProvider auth(offline, *f.storage, DemoAccount{});
        QCOMPARE(awaitTask(auth.login(kUser, kPassword)), LoginResult::failure);
        QCOMPARE(auth.error(), QStringLiteral("unexpected_error"));
        QCOMPARE(awaitTask(auth.getWebAccountUrl(QStringLiteral("account"))), std::nullopt);
    }

    void demoAccount_data()
    {
        QTest::addColumn<QString>("demoEmail");
        QTest::addColumn<QString>("demoPassword");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("demo");
        // The e-mail is compared without regard to case and surrounding blanks, the password
        // exactly: in the next row PW-DEMO does not match pw-demo and goes to the service.
        QTest::newRow("upper case and blanks") << "demo@morva.example" << "pw-demo" << "  DEMO@Morva.example "
                                               << "pw-demo" << true;
        QTest::newRow("wrong password goes to the service") << "demo@morva.example" << "pw-demo"
                                                            << "demo@morva.example" << "PW-DEMO" << false;
        QTest::newRow("empty password setting disables demo") << "demo@morva.example" << "" << "demo@morva.example"
                                                              << "" << false;
        QTest::newRow("empty e-mail setting disables demo") << "" << "pw-demo" << "" << "pw-demo" << false;
    }

    void demoAccount()
    {
        QFETCH(QString, demoEmail);
        QFETCH(QString, demoPassword);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, demo);
        ServiceFixture f;
        AuthProvider auth(*f.api, *f.storage, DemoAccount{demoEmail, demoPassword});

        const LoginResult result = awaitTask(auth.login(email, password));
        QCOMPARE(auth.isDemo(), demo);
        // The demo sign-in is decided locally, so the service sees no login request; in the other
        // rows it sees exactly one.
        QCOMPARE(f.service.requestsTo(kLogin).size(), demo ? 0 : 1);
        // For the remaining rows it is enough that the login went to the service; its result is
        // not examined.
        if (!demo)
            return;
        QCOMPARE(result, LoginResult::success);
        QCOMPARE(auth.user()->id, QStringLiteral("demo-user-001"));
        QCOMPARE(auth.user()->fullName, QStringLiteral("Demo Kullanıcı"));
        // The demo has no token, so there is no web session to ask for: the address is empty and
        // no request is sent.
        QCOMPARE(stored(f.storage->getAccessToken()), std::nullopt);
        QCOMPARE(awaitTask(auth.getWebAccountUrl(QStringLiteral("account"))), std::nullopt);
        QVERIFY(f.service.requests().isEmpty());
    }

    // --- records ---

    void initials_data()
    {
        QTest::addColumn<QVariant>("fullName");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("initials");
        // The two blanks between the words do not count as an empty word: "ada  lovelace" gives A
        // and L, in upper case.
        QTest::newRow("two words") << QVariant(QStringLiteral("ada  lovelace")) << "a@b.c" << "AL";
        // The first and the last word count, so "grace b hopper" gives GH and the b is skipped.
        QTest::newRow("three words") << QVariant(QStringLiteral(" grace b hopper ")) << "a@b.c" << "GH";
        QTest::newRow("one word") << QVariant(QStringLiteral("ada")) << "a@b.c" << "A";
        QTest::newRow("no name") << QVariant() << " zed@b.c" << "Z";
        QTest::newRow("blank name and email") << QVariant(QStringLiteral("   ")) << "  " << "?";
    }

    void initials()
    {
        QFETCH(QVariant, fullName);
        QFETCH(QString, email);
        QFETCH(QString, initials);
        User user;
        user.email = email;
        // An invalid QVariant stands for an account without a name, which the table keeps apart
        // from a name made of blanks.
        if (fullName.isValid())
            user.fullName = fullName.toString();
        QCOMPARE(user.initials(), initials);
    }

    void userJson()
    {
        // Optional members of the wrong type fall back to their defaults instead of spoiling the
        // account: "yes" is not a boolean and gives false, and the locale 5 gives "tr".
        const Json received = {{"email", "a@b.c"}, {"id", "u1"}, {"totp_enabled", "yes"}, {"locale", 5}};
        const User user = *User::fromJson(received);
        QCOMPARE(user.locale, QStringLiteral("tr"));
        QVERIFY(!user.totpEnabled);
        // Comparing the text fixes the order of the members as well, and shows that an absent name
        // and picture are written as null, not left out.
        QCOMPARE(user.toJson().dump(),
                 R"({"id":"u1","email":"a@b.c","full_name":null,"avatar_url":null,"locale":"tr","is_email_verified":false,"totp_enabled":false})");
        QCOMPARE(user.toString(), QStringLiteral("User(id: u1, email: a@b.c)"));
        // id and email are required: leaving out the e-mail or giving a numeric id yields no user
        // at all.
        QCOMPARE(User::fromJson(Json{{"id", "u1"}}), std::nullopt);
        QCOMPARE(User::fromJson(Json{{"id", 1}, {"email", "a@b.c"}}), std::nullopt);
        QCOMPARE(ApiException(400, QStringLiteral("validation_error")).toString(),
                 QStringLiteral("ApiException(400): validation_error"));
    }

    // An announcement needs an id that is not empty and something to show, either a title that is
    // not blank or a picture. A link alone does not count.
    void announcementFromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("severity");
        QTest::newRow("title") << QByteArray(R"({"id":"a","title":" Hi ","severity":"warning"})") << true << "warning";
        QTest::newRow("empty id") << QByteArray(R"({"id":"","title":"Hi"})") << false << "";
        QTest::newRow("no id") << QByteArray(R"({"title":"Hi"})") << false << "";
        QTest::newRow("link alone") << QByteArray(R"({"id":"a","link_url":"link-target"})") << false << "";
        QTest::newRow("blank title") << QByteArray(R"({"id":"a","title":"   "})") << false << "";
        // The picture makes up for the missing title, and a severity that is not text falls back
        // to "info".
        QTest::newRow("numeric severity") << QByteArray(R"({"id":"a","image_url":"image-address","severity":3})")
                                          << true << "info";
    }

    void announcementFromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, present);
        QFETCH(QString, severity);
        const auto announcement = Announcement::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(announcement.has_value(), present);
        // Rows without an announcement have no severity to compare, and reading it from an empty
        // result would be undefined.
        if (present)
            QCOMPARE(announcement->severity, severity);
    }

    // Trimming only decides whether a title is blank; the title itself keeps its blanks.
    void titleIsKeptUntrimmed()
    {
        const auto announcement = Announcement::fromJson(Json{{"id", "a"}, {"title", " Hi "}});
        QCOMPARE(announcement->title, QStringLiteral(" Hi "));
    }
};

// Runs the tests with a QCoreApplication: the event loop is there for the sockets, and no display
// is needed.
QTEST_GUILESS_MAIN(ApiAuthTest)
#include "tst_api_auth.moc"
