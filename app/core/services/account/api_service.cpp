/*
 * Talks JSON to the account service and turns its replies into plain data or exceptions. get and
 * post go through _authed, which sends with _send, renews the access token after a 401, repeats
 * the request once and strips the reply's envelope with unwrapEnvelope. Tokens live in the storage
 * service and are read from there for authorised requests. A renewal remembers m_sessionGeneration
 * at its start and compares it after waits, so that its result is not applied to a session that
 * has ended.
 */
#include "services/account/api_service.h"

#include "services/account/device_identity_service.h"
#include "services/http/http_text_decoder.h"
#include "services/account/storage_service.h"
#include "utils/json_depth.h"

#include <QUrl>

namespace morva {

namespace {

const QString kLoginPath = QStringLiteral("/api/mobile/v1/auth/login");
const QString kRegisterPath = QStringLiteral("/api/mobile/v1/auth/register");
const QString kRefreshPath = QStringLiteral("/api/mobile/v1/auth/refresh");
const QString kWebSessionPath = QStringLiteral("/api/mobile/v1/auth/web-session");
const QString kMePath = QStringLiteral("/api/mobile/v1/me");
const QString kSubscriptionPath = QStringLiteral("/api/mobile/v1/vpn/subscription");
const QString kAnnouncementPath = QStringLiteral("/api/mobile/v1/announcement");

// Codes made on this side travel in ApiException just like those the service sends, so callers can
// handle both alike.
const QString kInvalidResponse = QStringLiteral("invalid_response");
const QString kRedirectNotFollowed = QStringLiteral("redirect_not_followed");

// Gives the reply as a JSON object, or nothing when the body cannot be decoded, is nested too
// deeply, is not JSON or is another kind of value such as a list.
std::optional<Json> replyObject(const HttpReply &reply)
{
    QString text;
    try {
        text = decodeHttpBody(reply.body, reply.header("content-type"));
    } catch (const TextDecodingError &) {
        return std::nullopt;
    }
    // Copying or encoding JSON recurses once per level: a reply nested
    // deeper than any real one is refused before it is parsed.
    const std::string utf8 = text.toStdString();
    if (!json::nestingWithin(utf8))
        return std::nullopt;
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // check catches.
    Json parsed = Json::parse(utf8, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;
    return parsed;
}

// Missing or null data becomes an empty object, so a bare success is no error. Data of another
// kind, such as a list, is passed on as it is, which is why callers test is_object before looking
// up members.
Json dataOf(const Json &object)
{
    const auto data = object.find("data");
    if (data == object.end() || data->is_null())
        return Json::object();
    return *data;
}

// The error member may be text or structured. "email_taken" is returned unchanged, while an object
// is returned as its compact JSON text, so its details are not lost.
QString errorCodeOf(const Json &object)
{
    const auto error = object.find("error");
    if (error == object.end() || error->is_null())
        return QStringLiteral("unknown_error");
    if (error->is_string())
        return QString::fromStdString(error->get<std::string>());
    return compactJson(*error);
}

// Whether a refresh reply rejects the refresh token: a 401, or one of the
// codes that name the token as refused, whatever the status they come with.
bool refusesRefreshToken(int status, const std::optional<Json> &object)
{
    // Decided before the body is looked at, so a 401 with an unreadable body still counts as a
    // refusal.
    if (status == 401)
        return true;
    if (!object)
        return false;
    const QString code = errorCodeOf(*object);
    return code == QLatin1String("invalid_refresh_token") || code == QLatin1String("refresh_token_expired")
        || code == QLatin1String("refresh_token_revoked");
}

// For members the caller cannot do without: a missing or non-text value throws instead of passing
// on an empty token or address.
QString requiredText(const Json &data, const char *key)
{
    if (auto text = textMember(data, key))
        return *text;
    throw ApiFormatError(QStringLiteral("the reply's %1 is not text").arg(QLatin1String(key)).toStdString());
}

} // namespace

// Success needs both a 2xx status and a success member that is the boolean true. A 200 with
// {"success":true,"data":{"url":"x"}} returns {"url":"x"}; a 200 with
// {"success":false,"error":"busy"} throws with status 200 and code "busy". The text "true" does
// not count as success.
Json unwrapEnvelope(const HttpReply &reply)
{
    // Redirects within the service's origin were followed on the way; one
    // left here points elsewhere (or nowhere) and is not taken.
    if (reply.status >= 300 && reply.status <= 399)
        throw ApiException(reply.status, kRedirectNotFollowed);
    const std::optional<Json> object = replyObject(reply);
    if (!object)
        throw ApiException(reply.status, kInvalidResponse);
    const auto success = object->find("success");
    const bool succeeded = success != object->end() && success->is_boolean() && success->get<bool>();
    if (reply.status >= 200 && reply.status <= 299 && succeeded)
        return dataOf(*object);
    throw ApiException(reply.status, errorCodeOf(*object));
}

ApiService::ApiService(QString baseUrl, StorageService &storage, DeviceIdentityService &identity)
    : m_baseUrl(std::move(baseUrl))
    , m_storage(storage)
    , m_identity(identity)
{
    // The paths begin with a slash, so all trailing ones are removed here: a base ending in "//"
    // would otherwise put three in a row into the address.
    while (m_baseUrl.endsWith(QLatin1Char('/')))
        m_baseUrl.chop(1);
}

// Without a stored access token the request still goes out, just without the authorization header,
// and the service's answer decides. A request without a body sends an empty payload.
QCoro::Task<HttpReply> ApiService::_send(QString path, QByteArray verb, std::optional<Json> body, bool auth)
{
    QNetworkRequest request(QUrl(m_baseUrl + path));
    request.setRawHeader("content-type", "application/json");
    if (auth) {
        // Read afresh for every attempt, so a retry carries a renewed token.
        if (const std::optional<QString> token = co_await m_storage.getAccessToken())
            request.setRawHeader("authorization", "Bearer " + token->toUtf8());
    }
    const QByteArray payload = body ? compactJson(*body).toUtf8() : QByteArray();
    co_return co_await m_client.send(request, verb, payload, m_timeLimit);
}

QCoro::Task<Json> ApiService::_authed(QString path, QByteArray verb, std::optional<Json> body, bool auth)
{
    // Only authorised requests may renew the access token.
    const bool allowRefresh = auth;
    // The body is copied here, not moved, because the same request may have to be sent again after
    // a renewal.
    HttpReply reply = co_await _send(path, verb, body, auth);
    // The renewal happens at most once per request. If it yields no token, or the repeated request
    // gets another 401, unwrapEnvelope below throws for that reply.
    if (reply.status == 401 && allowRefresh) {
        const bool renewed = co_await _tryRefresh();
        if (renewed)
            reply = co_await _send(path, verb, body, auth);
    }
    const Json data = unwrapEnvelope(reply);
    co_return data;
}

QCoro::Task<Json> ApiService::get(QString path)
{
    const Json data = co_await _authed(path, "GET", std::nullopt, true);
    co_return data;
}

QCoro::Task<Json> ApiService::post(QString path, Json body, bool auth)
{
    const Json data = co_await _authed(path, "POST", std::move(body), auth);
    co_return data;
}

// True lets _authed repeat its request, false leaves it with the first 401, and an exception
// replaces that 401 with the reason why the renewal stayed unclear.
QCoro::Task<bool> ApiService::_tryRefresh()
{
    // Taken before the first wait, so that a session ending at any later point shows up as a
    // different number.
    const int generation = m_sessionGeneration;
    try {
        co_return co_await _refreshOnce(generation);
    } catch (...) {
        // A sign-out meanwhile makes the outcome moot; otherwise the caller
        // learns that the session could not be confirmed, and the tokens stay.
        if (generation != m_sessionGeneration)
            co_return false;
        throw;
    }
}

// Sends through m_client itself rather than _authed, so a 401 on the renewal cannot set off
// another renewal. Without a stored refresh token it returns false and sends nothing.
QCoro::Task<bool> ApiService::_refreshOnce(int generation)
{
    const std::optional<QString> refreshToken = co_await m_storage.getRefreshToken();
    if (!refreshToken)
        co_return false;

    QNetworkRequest request(QUrl(m_baseUrl + kRefreshPath));
    request.setRawHeader("content-type", "application/json");
    Json body = Json::object();
    body["refresh_token"] = refreshToken->toStdString();
    const HttpReply reply = co_await m_client.send(request, "POST", compactJson(body).toUtf8(), m_timeLimit);

    // Compared before the reply is acted on: a refusal meant for the earlier session must not
    // clear tokens that a new sign-in has stored since.
    if (generation != m_sessionGeneration)
        co_return false;
    const std::optional<Json> object = replyObject(reply);
    if (refusesRefreshToken(reply.status, object)) {
        co_await m_storage.clearTokens();
        co_return false;
    }
    // A server error, or a page that is not the service's reply (a captive
    // portal's, say), says nothing about the session: the tokens stay.
    if (reply.status != 200 || !object)
        throw ApiException(reply.status, object ? errorCodeOf(*object) : kInvalidResponse);
    const Json data = dataOf(*object);
    // A 200 reply without a new access token is reported as invalid, and the tokens already stored
    // are left alone.
    if (!data.is_object() || !data.contains("access_token"))
        throw ApiException(reply.status, kInvalidResponse);
    co_await _storeTokens(data, generation);
    co_return true;
}

// A sign-in is not tied to an earlier session, so it passes no generation and the session checks
// in _storeTokens do not apply.
QCoro::Task<void> ApiService::storeTokens(Json data)
{
    co_await _storeTokens(std::move(data), std::nullopt);
}

// Each token is written only if the reply holds it, so a renewal that brings just an access token
// keeps the old refresh token. With a generation given, the current number is compared again
// before each write: started under 3 and now at 4, it stops.
QCoro::Task<void> ApiService::_storeTokens(Json data, std::optional<int> generation)
{
    if (!data.is_object())
        co_return;
    // A sign-out between the two writes must not be followed by a stored token.
    const auto sessionEnded = [this, generation] { return generation && *generation != m_sessionGeneration; };
    if (data.contains("access_token")) {
        const QString accessToken = requiredText(data, "access_token");
        if (sessionEnded())
            co_return;
        co_await m_storage.setAccessToken(accessToken);
    }
    if (data.contains("refresh_token")) {
        const QString refreshToken = requiredText(data, "refresh_token");
        if (sessionEnded())
            co_return;
        co_await m_storage.setRefreshToken(refreshToken);
    }
}

QCoro::Task<Json> ApiService::_withDeviceFields(Json body)
{
    try {
        // Held in a named variable because items() only refers to the object it walks over. Device
        // fields replace members of the same name in the body.
        const Json fields = co_await m_identity.deviceFields();
        for (const auto &[key, value] : fields.items())
            body[key] = value;
    } catch (...) {
        // The body goes without the device description.
    }
    co_return body;
}

// Runs in one or two rounds. When the service asks for a second factor, the result says so and
// nothing is stored; the caller then signs in again with totpCode set.
QCoro::Task<AuthResult> ApiService::login(QString email, QString password, std::optional<QString> totpCode)
{
    Json body = Json::object();
    body["email"] = email.toStdString();
    body["password"] = password.toStdString();
    if (totpCode)
        body["totp_code"] = totpCode->toStdString();
    body = co_await _withDeviceFields(std::move(body));

    // Sent without authorisation, so a 401 for a wrong password reaches the caller as an
    // ApiException and does not start a token renewal.
    const Json data = co_await post(kLoginPath, std::move(body), false);
    const auto requires2fa = data.is_object() ? data.find("requires_2fa") : data.end();
    // Tested before storeTokens, since a sign-in that still needs a code is not complete. Anything
    // but the boolean true counts as no second step.
    if (requires2fa != data.end() && requires2fa->is_boolean() && requires2fa->get<bool>())
        co_return AuthResult{true, std::nullopt};

    co_await storeTokens(data);
    AuthResult result;
    if (data.is_object() && data.contains("user"))
        result.user = data.at("user");
    co_return result;
}

QCoro::Task<AuthResult> ApiService::registerAccount(QString email, QString password, QString fullName, QString locale,
                                                    std::optional<QString> referralCode)
{
    Json body = Json::object();
    body["email"] = email.toStdString();
    body["password"] = password.toStdString();
    body["full_name"] = fullName.toStdString();
    body["locale"] = locale.toStdString();
    // An empty referral code is left out like a missing one, so the service does not receive a
    // blank code to judge.
    if (referralCode && !referralCode->isEmpty())
        body["referral_code"] = referralCode->toStdString();
    body = co_await _withDeviceFields(std::move(body));

    // Unauthorised like login, but without a second-factor step: tokens in the reply are stored at
    // once and the new account is signed in.
    const Json data = co_await post(kRegisterPath, std::move(body), false);
    co_await storeTokens(data);
    AuthResult result;
    if (data.is_object() && data.contains("user"))
        result.user = data.at("user");
    co_return result;
}

QCoro::Task<Json> ApiService::me()
{
    co_return co_await get(kMePath);
}

// VpnProvider::loadSubscription calls this when no override is stored. A reply without a text url
// throws, so the list loaded before stays.
QCoro::Task<QString> ApiService::subscriptionUrl()
{
    const Json data = co_await get(kSubscriptionPath);
    co_return requiredText(data, "url");
}

QCoro::Task<QString> ApiService::webAccountUrl(QString target)
{
    Json body = Json::object();
    body["target"] = target.toStdString();
    const Json data = co_await post(kWebSessionPath, std::move(body));
    co_return requiredText(data, "url");
}

// Gives nothing when the reply holds no announcement object, which is a normal answer; request
// errors are thrown to the caller.
QCoro::Task<std::optional<Json>> ApiService::fetchAnnouncement(QString locale)
{
    // The language code is percent-encoded so that it cannot add query members.
    const QString query = QStringLiteral("?locale=") + QString::fromLatin1(QUrl::toPercentEncoding(locale));
    const Json data = co_await get(kAnnouncementPath + query);
    if (!data.is_object())
        co_return std::nullopt;
    const auto announcement = data.find("announcement");
    if (announcement == data.end() || !announcement->is_object())
        co_return std::nullopt;
    co_return *announcement;
}

} // namespace morva
