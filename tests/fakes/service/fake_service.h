#pragma once

#include "fake_http_server.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

namespace morva::fake {

using Json = nlohmann::ordered_json;

// A stand-in for the MorvaVPN service: the mobile API (sign-in with an
// optional second factor, registration, expiring access tokens and their
// refresh, the account, the subscription address, web sessions, the
// announcement) and the subscription document itself with its usage headers.
// Tests switch failures on per path; every request is recorded.
class FakeService : public QObject {
    Q_OBJECT

public:
    static constexpr const char *kUserEmail = "user@example.com";
    static constexpr const char *kTwoFactorEmail = "2fa@example.com";
    static constexpr const char *kPassword = "correct-horse";
    static constexpr const char *kTotpCode = "123456";

    struct Account {
        QString id;
        QString email;
        QString password;
        QString fullName;
        std::optional<QString> totpCode;  // a second factor is asked when set
    };

    // What one path answers instead of its normal reply, for `times` requests
    // (-1: until cleared). With `status` 0 the normal reply is sent, changed
    // only by the delay and the fields after `times`.
    struct Override {
        Override(int status = 0, QByteArray contentType = {}, QByteArray body = {}, int delayMs = 0,
                 int times = -1)
            : status(status), contentType(std::move(contentType)), body(std::move(body)), delayMs(delayMs),
              times(times)
        {
        }

        int status;
        QByteArray contentType;
        QByteArray body;
        int delayMs;
        int times;
        QList<QPair<QByteArray, QByteArray>> extraHeaders;
        std::optional<qsizetype> sendOnly;  // see HttpResponse
        bool endless = false;               // see HttpResponse

        static Override error(int status, const QByteArray &code, int times = -1);
        static Override htmlPage(int status, int times = -1);
        static Override slow(int delayMs, int times = -1);
        // The normal reply, of which only the first `bytes` bytes of the body arrive.
        static Override cutOff(qsizetype bytes, int times = -1);
        // The normal reply with one more header, e.g. "Set-Cookie".
        static Override withHeader(const QByteArray &name, const QByteArray &value, int times = -1);
    };

    struct Subscription {
        int status = 200;
        QByteArray contentType = "text/plain; charset=utf-8";
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
    };

    struct Recorded {
        QByteArray method;
        QString path;
        QString query;
        QMap<QByteArray, QByteArray> headers;
        QByteArray body;
        Json json() const;  // the body as JSON (discarded value when it is not)
    };

    explicit FakeService(QObject *parent = nullptr);

    // Listens on loopback; port 0 picks a free one.
    bool listen(quint16 port = 0);
    QString errorString() const { return m_http.errorString(); }
    QString baseUrl() const;

    // How long an access token stays valid (default one hour).
    void setAccessTokenLifetime(std::chrono::seconds lifetime) { m_accessLifetime = lifetime; }
    // Every access token issued so far stops working; refresh tokens stay valid.
    void expireAccessTokens();
    void revokeRefreshTokens();
    // Issues tokens for an account as a sign-in would; for tests that start signed in.
    QPair<QString, QString> issueTokens(const QString &email);

    void setOverride(const QString &path, Override override);
    void clearOverrides();
    void setSubscription(Subscription subscription) { m_subscription = std::move(subscription); }
    static Subscription defaultSubscription();
    // A document listing these share links (one a line), with the usual headers.
    static Subscription subscriptionOf(const QByteArray &links);
    void setHasSubscription(bool has) { m_hasSubscription = has; }
    void setAnnouncement(std::optional<Json> announcement) { m_announcement = std::move(announcement); }

    const QList<Recorded> &requests() const { return m_requests; }
    QList<Recorded> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

signals:
    // Every request as it arrives, for a journal kept outside the process.
    void requestRecorded(const morva::fake::FakeService::Recorded &request);

private:
    HttpResponse _handle(const HttpRequest &request);
    HttpResponse _route(const HttpRequest &request);
    HttpResponse _login(const Json &body);
    HttpResponse _register(const Json &body);
    HttpResponse _refresh(const Json &body);
    HttpResponse _subscriptionDocument() const;
    std::optional<QString> _authorizedEmail(const HttpRequest &request) const;
    Json _userJson(const Account &account) const;
    QString _newToken(const char *prefix);

    FakeHttpServer m_http;
    QList<Account> m_accounts;
    QHash<QString, QPair<QString, QDateTime>> m_accessTokens;  // token → (email, expiry)
    QHash<QString, QString> m_refreshTokens;                   // token → email
    QHash<QString, Override> m_overrides;
    QList<Recorded> m_requests;
    Subscription m_subscription;
    bool m_hasSubscription = true;
    std::optional<Json> m_announcement;
    std::chrono::seconds m_accessLifetime{3600};
    quint64 _tokenCounter = 0;
};

} // namespace morva::fake
