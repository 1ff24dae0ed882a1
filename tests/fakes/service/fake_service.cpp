/*
 * Plays an account and subscription service over HTTP on loopback, with accounts, tokens and the
 * subscription held in memory. Each request enters at _handle, which records it, emits
 * requestRecorded, and then lets an override for its path replace or alter what _route would
 * answer. Login, registration, refresh and the subscription document need no access token; the
 * other API paths look one up and find its account. issueTokens feeds both token tables, which the
 * expire and revoke calls empty separately. Call listen before baseUrl, since the URL carries the
 * port in use.
 */
#include "fake_service.h"

#include <QRandomGenerator>
#include <QUrlQuery>

namespace morva::fake {

namespace {

const QString kApi = QStringLiteral("/api/mobile/v1");

HttpResponse jsonResponse(int status, const Json &object)
{
    return HttpResponse{status, {{"Content-Type", "application/json"}}, QByteArray::fromStdString(object.dump())};
}

HttpResponse ok(const Json &data)
{
    return jsonResponse(200, Json{{"success", true}, {"data", data}});
}

// Errors share one envelope: failure(404, "not_found") sends success false and error "not_found"
// under status 404.
HttpResponse failure(int status, const char *code)
{
    return jsonResponse(status, Json{{"success", false}, {"error", code}});
}

// Gives nothing for a missing key, a value that is not a string, or a body that did not parse, so
// callers can treat all three as a validation error. The checks run in this order because a const
// object may only be indexed with a key it has.
std::optional<QString> text(const Json &object, const char *key)
{
    if (!object.is_object() || !object.contains(key) || !object[key].is_string())
        return std::nullopt;
    return QString::fromStdString(object[key].get<std::string>());
}

} // namespace

FakeService::Override FakeService::Override::error(int status, const QByteArray &code, int times)
{
    return Override{status, "application/json",
                    QByteArray::fromStdString(Json{{"success", false}, {"error", code.toStdString()}}.dump()), 0,
                    times};
}

FakeService::Override FakeService::Override::htmlPage(int status, int times)
{
    return Override{status, "text/html",
                    "<html><head><title>Bad Gateway</title></head><body><h1>502</h1></body></html>", 0, times};
}

// Status 0 tells _handle to keep the routed answer. The route still runs at once and only the
// reply waits, so a delayed refresh has already used up its token.
FakeService::Override FakeService::Override::slow(int delayMs, int times)
{
    return Override{0, {}, {}, delayMs, times};
}

// The routed answer is kept whole, with its full Content-Length; only the number of body bytes
// written is limited.
FakeService::Override FakeService::Override::cutOff(qsizetype bytes, int times)
{
    Override override{0, {}, {}, 0, times};
    override.sendOnly = bytes;
    return override;
}

FakeService::Override FakeService::Override::withHeader(const QByteArray &name, const QByteArray &value, int times)
{
    Override override{0, {}, {}, 0, times};
    override.extraHeaders.append({name, value});
    return override;
}

Json FakeService::Recorded::json() const
{
    // With exceptions turned off, a body that is not JSON gives a discarded value instead of
    // throwing.
    return Json::parse(body.toStdString(), nullptr, false);
}

FakeService::FakeService(QObject *parent)
    : QObject(parent), m_http([this](const HttpRequest &request) { return _handle(request); }),
      m_subscription(defaultSubscription())
{
    // One account without a TOTP code and one with it, so that both ways through _login can be
    // reached.
    m_accounts.append({QStringLiteral("u-1001"), QString::fromLatin1(kUserEmail), QString::fromLatin1(kPassword),
                      QStringLiteral("Ada Lovelace"), std::nullopt});
    m_accounts.append({QStringLiteral("u-1002"), QString::fromLatin1(kTwoFactorEmail),
                      QString::fromLatin1(kPassword), QStringLiteral("Alan Turing"),
                      QString::fromLatin1(kTotpCode)});
    m_announcement = Json{{"id", "ann-1"}, {"title", "Maintenance tonight"},
                         {"body", "Servers restart at 02:00."}, {"severity", "warning"}};
}

FakeService::Subscription FakeService::defaultSubscription()
{
    // One link a line. The part after # is a percent-encoded display name: %2C is a comma and %20
    // a space.
    return subscriptionOf(
        "vless://0b1e7f8a-3c2d-4e5f-8a9b-1c2d3e4f5a6b@de.example.net:443?encryption=none&security=tls"
        "&sni=de.example.net&type=tcp#Almanya%2C%20Frankfurt\n"
        "trojan://fake-trojan-secret@nl.example.net:443?security=tls&sni=nl.example.net#Hollanda%2C%20Amsterdam\n"
        "vless://0b1e7f8a-3c2d-4e5f-8a9b-1c2d3e4f5a6b@us.example.net:443?encryption=none&security=tls"
        "&sni=us.example.net&type=tcp#ABD%2C%20New%20York\n");
}

// Encodes the whole list as one base64 block, not link by link. The expiry is set when this is
// called, 30 days or 2592000 seconds ahead, and does not move with later requests.
FakeService::Subscription FakeService::subscriptionOf(const QByteArray &links)
{
    Subscription subscription;
    subscription.body = links.toBase64();
    const qint64 expire = QDateTime::currentSecsSinceEpoch() + 30 * 24 * 3600;
    subscription.headers = {
        {"subscription-userinfo",
         "upload=1048576; download=2147483648; total=10737418240; expire=" + QByteArray::number(expire)},
        {"profile-title", "base64:" + QByteArray("Morva Test").toBase64()},
        {"announce", "Welcome to the test service"},
    };
    return subscription;
}

// Binds to the IPv4 loopback address that baseUrl names. Port 0 lets the system choose a free
// port.
bool FakeService::listen(quint16 port)
{
    return m_http.listen(QHostAddress::LocalHost, port);
}

QString FakeService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_http.port());
}

// Every access token issued so far now gets 401, while refresh tokens still work, so a client can
// recover through /auth/refresh.
void FakeService::expireAccessTokens()
{
    m_accessTokens.clear();
}

// Access tokens stay valid until they expire; only the next refresh fails.
void FakeService::revokeRefreshTokens()
{
    m_refreshTokens.clear();
}

// The counter keeps tokens distinct and the random part is padded to 16 hex digits. A first access
// token with the random value 255 would be at-1-00000000000000ff.
QString FakeService::_newToken(const char *prefix)
{
    return QStringLiteral("%1-%2-%3")
        .arg(QLatin1String(prefix))
        .arg(++_tokenCounter)
        .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

// The expiry is fixed here, so a later change of m_accessLifetime affects only new tokens. The
// email must be spelled exactly as in the account, because _route compares it case-sensitively.
QPair<QString, QString> FakeService::issueTokens(const QString &email)
{
    const QString access = _newToken("at");
    const QString refresh = _newToken("rt");
    m_accessTokens.insert(access, {email, QDateTime::currentDateTimeUtc().addSecs(m_accessLifetime.count())});
    m_refreshTokens.insert(refresh, email);
    return {access, refresh};
}

// The path is compared whole, decoded and without its query. The method is not looked at, so a GET
// and a POST to the same path use up the same count.
void FakeService::setOverride(const QString &path, Override override)
{
    m_overrides.insert(path, std::move(override));
}

void FakeService::clearOverrides()
{
    m_overrides.clear();
}

// Returns copies in order of arrival, including requests that an override answered.
QList<FakeService::Recorded> FakeService::requestsTo(const QString &path) const
{
    QList<Recorded> matching;
    for (const Recorded &request : m_requests) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

Json FakeService::_userJson(const Account &account) const
{
    return Json{{"id", account.id.toStdString()},
                {"email", account.email.toStdString()},
                {"full_name", account.fullName.toStdString()},
                {"avatar_url", nullptr},
                {"locale", "en"},
                {"is_email_verified", true},
                {"totp_enabled", account.totpCode.has_value()}};
}

// A missing header, another scheme, an unknown token and an expired one all give nothing. The
// header name is in lower case because takeRequest stores it so, and 7 is the length of "Bearer "
// with its space.
std::optional<QString> FakeService::_authorizedEmail(const HttpRequest &request) const
{
    const QByteArray authorization = request.headers.value("authorization");
    if (!authorization.startsWith("Bearer "))
        return std::nullopt;
    const auto found = m_accessTokens.constFind(QString::fromUtf8(authorization.mid(7)));
    if (found == m_accessTokens.constEnd() || found->second < QDateTime::currentDateTimeUtc())
        return std::nullopt;
    return found->first;
}

HttpResponse FakeService::_handle(const HttpRequest &request)
{
    m_requests.append({request.method, request.path, request.query, request.headers, request.body});
    // Emitted before the overrides are looked up, so an override set by a directly connected slot
    // already applies to this request.
    emit requestRecorded(m_requests.constLast());

    auto found = m_overrides.find(request.path);
    if (found == m_overrides.end())
        return _route(request);

    // Copied first, because the erase below invalidates the iterator.
    const Override current = *found;
    // With times 2, the first request leaves 1, the second reaches 0 and removes the entry, and
    // the third is routed normally. A count of 0 from the start never runs down and lasts until
    // clearOverrides.
    if (found->times > 0 && --found->times == 0)
        m_overrides.erase(found);
    // A canned status skips _route entirely, so no tokens are issued or used up and no account is
    // added.
    HttpResponse response = current.status != 0
        ? HttpResponse{current.status, {{"Content-Type", current.contentType}}, current.body}
        : _route(request);
    response.headers += current.extraHeaders;
    response.delayMs = current.delayMs;
    response.sendOnly = current.sendOnly;
    response.endless = current.endless;
    return response;
}

// The order of the checks matters: the paths that hand out tokens come before the token check, or
// a client with an expired token could never refresh. An unknown path under the API prefix gets
// 401 without a valid token and 404 with one.
HttpResponse FakeService::_route(const HttpRequest &request)
{
    const Json body = Json::parse(request.body.toStdString(), nullptr, false);
    const bool post = request.method == "POST";
    const QString &path = request.path;

    if (path == kApi + QStringLiteral("/auth/login") && post)
        return _login(body);
    if (path == kApi + QStringLiteral("/auth/register") && post)
        return _register(body);
    if (path == kApi + QStringLiteral("/auth/refresh") && post)
        return _refresh(body);
    // What follows /sub/ is not examined; every such path gets the same document.
    if (path.startsWith(QStringLiteral("/sub/")) && request.method == "GET")
        return _subscriptionDocument();
    if (!path.startsWith(kApi))
        return failure(404, "not_found");

    const std::optional<QString> email = _authorizedEmail(request);
    if (!email)
        return failure(401, "unauthorized");
    const auto account = std::find_if(m_accounts.cbegin(), m_accounts.cend(),
                                      [&](const Account &candidate) { return candidate.email == *email; });
    // Reached when issueTokens was called for an email that has no account.
    if (account == m_accounts.cend())
        return failure(401, "unauthorized");

    if (path == kApi + QStringLiteral("/me") && request.method == "GET")
        return ok(Json{{"user", _userJson(*account)}});
    if (path == kApi + QStringLiteral("/vpn/subscription") && request.method == "GET") {
        if (!m_hasSubscription)
            return failure(404, "no_subscription");
        return ok(Json{{"url", (baseUrl() + QStringLiteral("/sub/") + account->id).toStdString()}});
    }
    if (path == kApi + QStringLiteral("/auth/web-session") && post) {
        const auto target = text(body, "target");
        // An absent target differs from both words and is refused here, so it can be dereferenced
        // below.
        if (target != QStringLiteral("account") && target != QStringLiteral("subscription"))
            return failure(422, "validation_error");
        return ok(Json{{"url", (baseUrl() + QStringLiteral("/web/") + *target + QStringLiteral("?session=")
                                + _newToken("ws")).toStdString()}});
    }
    if (path == kApi + QStringLiteral("/announcement") && request.method == "GET")
        return ok(Json{{"announcement", m_announcement ? *m_announcement : Json(nullptr)}});
    // A known path with the wrong method ends here too.
    return failure(404, "not_found");
}

HttpResponse FakeService::_login(const Json &body)
{
    const auto email = text(body, "email");
    const auto password = text(body, "password");
    if (!email || !password)
        return failure(422, "validation_error");
    // The email is matched without regard to case or surrounding spaces, but the password must
    // match exactly. An unknown email and a wrong password get the same error.
    const auto account = std::find_if(m_accounts.cbegin(), m_accounts.cend(), [&](const Account &candidate) {
        return candidate.email.compare(email->trimmed(), Qt::CaseInsensitive) == 0;
    });
    if (account == m_accounts.cend() || account->password != *password)
        return failure(400, "invalid_credentials");
    if (account->totpCode) {
        const auto code = text(body, "totp_code");
        // A missing code is not an error: the reply is a 200 with requires_2fa and no tokens, and
        // the client logs in again with the code added.
        if (!code)
            return ok(Json{{"requires_2fa", true}});
        if (*code != *account->totpCode)
            return failure(400, "invalid_totp");
    }
    // Uses the account's own spelling of the email, not the one typed, so that _route finds the
    // account again.
    const auto [access, refresh] = issueTokens(account->email);
    return ok(Json{{"access_token", access.toStdString()},
                   {"refresh_token", refresh.toStdString()},
                   {"user", _userJson(*account)}});
}

HttpResponse FakeService::_register(const Json &body)
{
    const auto email = text(body, "email");
    const auto password = text(body, "password");
    const auto fullName = text(body, "full_name");
    // A password of 7 characters is refused and one of 8 accepted.
    if (!email || !password || !fullName || !email->contains(QLatin1Char('@')) || password->size() < 8)
        return failure(422, "validation_error");
    for (const Account &account : m_accounts) {
        if (account.email.compare(*email, Qt::CaseInsensitive) == 0)
            return failure(409, "email_already_registered");
    }
    // With the two initial accounts in the list, the first registration becomes u-2002 and the
    // next u-2003.
    Account account{QStringLiteral("u-%1").arg(2000 + m_accounts.size()), *email, *password, *fullName, std::nullopt};
    m_accounts.append(account);
    const auto [access, refresh] = issueTokens(account.email);
    return ok(Json{{"access_token", access.toStdString()},
                   {"refresh_token", refresh.toStdString()},
                   {"user", _userJson(account)}});
}

HttpResponse FakeService::_refresh(const Json &body)
{
    const auto token = text(body, "refresh_token");
    if (!token || !m_refreshTokens.contains(*token))
        return failure(401, "invalid_refresh_token");
    // take removes the token as it reads it, so sending it again gets 401. Access tokens issued
    // earlier are left alone.
    const QString email = m_refreshTokens.take(*token);  // each refresh token works once
    const auto [access, refresh] = issueTokens(email);
    return ok(Json{{"access_token", access.toStdString()}, {"refresh_token", refresh.toStdString()}});
}

HttpResponse FakeService::_subscriptionDocument() const
{
    HttpResponse response{m_subscription.status, m_subscription.headers, m_subscription.body};
    // An empty contentType sends the document without a Content-Type header.
    if (!m_subscription.contentType.isEmpty())
        response.headers.append({"Content-Type", m_subscription.contentType});
    return response;
}

} // namespace morva::fake
