#pragma once

#include "models/api_exception.h"
#include "models/auth_result.h"
#include "models/json.h"
#include "services/http/http_client.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace morva {

class DeviceIdentityService;
class StorageService;

// A reply member had the wrong type (e.g. `data.url` not text).
class ApiFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The client of the service's HTTP API. Every reply passes one envelope: a
// JSON object whose `success` is true yields its `data`; anything else throws
// ApiException. A 401 renews the access token once with the refresh token.
// Only a refusal of the refresh token (a 401, or a code that names the token)
// clears the stored tokens; when the refresh fails otherwise (server error,
// foreign page, time-out) that failure is thrown and the tokens stay.
// Tokens are read from the store for every request; the only state kept here
// is the session generation, which makes a refresh that outlived a sign-out
// store nothing.
//
// Network failures, time-outs and replies over kMaxReplyBytes throw
// NetworkError, wrong member types ApiFormatError. A reply nested deeper than
// json::kMaxNesting is "invalid_response". Error texts never carry tokens or
// passwords.
//
// Redirects are followed only within the base URL's scheme, host and port, so
// tokens, passwords and device fields reach no other server; a reply that
// stays a redirect is an ApiException of its 3xx status and
// "redirect_not_followed".
class ApiService {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{30'000};
    // The service's replies are small JSON objects; a mebibyte leaves ample room.
    static constexpr qint64 kMaxReplyBytes = 1024 * 1024;

    ApiService(QString baseUrl, StorageService &storage, DeviceIdentityService &identity);

    // Limit for each HTTP exchange; tests shorten it.
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    QString baseUrl() const { return m_baseUrl; }
    // Requests to the service not yet answered.
    int requestsInFlight() const { return m_client.requestsInFlight(); }
    int sessionGeneration() const { return m_sessionGeneration; }

    QCoro::Task<AuthResult> login(QString email, QString password, std::optional<QString> totpCode = std::nullopt);
    // `register` in the service's vocabulary; the word is reserved in C++.
    QCoro::Task<AuthResult> registerAccount(QString email, QString password, QString fullName, QString locale,
                                            std::optional<QString> referralCode = std::nullopt);
    QCoro::Task<Json> me();
    QCoro::Task<QString> subscriptionUrl();
    QCoro::Task<QString> webAccountUrl(QString target);
    // The `announcement` object for that language, or nothing.
    QCoro::Task<std::optional<Json>> fetchAnnouncement(QString locale);
    // Called on sign-out before the tokens are cleared.
    void invalidateSession() { ++m_sessionGeneration; }

    QCoro::Task<Json> get(QString path);
    QCoro::Task<Json> post(QString path, Json body, bool auth = true);
    // Stores `access_token` and `refresh_token` when present; each alone replaces only itself.
    QCoro::Task<void> storeTokens(Json data);

private:
    // Sends the request; a 401 on an authorised one renews the token once and sends it again.
    QCoro::Task<Json> _authed(QString path, QByteArray verb, std::optional<Json> body, bool auth);
    // True: a new access token is stored. False: the service refused the
    // session (tokens cleared), no refresh token is stored, or the user signed
    // out meanwhile. Throws when the service could not be asked.
    QCoro::Task<bool> _tryRefresh();
    QCoro::Task<bool> _refreshOnce(int generation);
    QCoro::Task<void> _storeTokens(Json data, std::optional<int> generation);
    QCoro::Task<HttpReply> _send(QString path, QByteArray verb, std::optional<Json> body, bool auth);
    QCoro::Task<Json> _withDeviceFields(Json body);

    HttpClient m_client{kMaxReplyBytes};
    QString m_baseUrl;
    StorageService &m_storage;
    DeviceIdentityService &m_identity;
    int m_sessionGeneration = 0;
    std::chrono::milliseconds m_timeLimit = kDefaultTimeLimit;
};

// The `data` object of a reply, or the ApiException the reply stands for.
Json unwrapEnvelope(const HttpReply &reply);

} // namespace morva
