#pragma once

#include "models/user.h"
#include "utils/scheduler.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace morva {

class ApiService;
class StorageService;

enum class LoginResult { success, requires2fa, failure };

// An account that signs in without the network and switches the connection
// to its simulated mode. Disabled when either value is empty.
struct DemoAccount {
    QString email;
    QString password;

    bool enabled() const { return !email.isEmpty() && !password.isEmpty(); }
};

// The observable holder of the signed-in account: restores and confirms the
// session at start, signs in (with a second factor when asked), registers and
// signs out. Sign-in and registration never throw; the last failure's code is
// in `error`.
//
// Only a definite refusal of the session by the service (a 401 once renewal
// has been tried) signs out at start. When the service cannot confirm the
// session (no network, a server error, a captive portal's page) the restored
// sign-in stays, `sessionCheckError` says why, and the check runs again after
// `recheckDelay` until the service answers.
class AuthProvider : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDefaultRecheckDelay{60'000};

    AuthProvider(ApiService &api, StorageService &storage, DemoAccount demo, QObject *parent = nullptr);

    const std::optional<User> &user() const { return m_user; }
    bool isLoading() const { return m_isLoading; }
    bool isAuthenticated() const { return m_isAuthenticated; }
    const std::optional<QString> &error() const { return m_error; }
    bool isDemo() const { return m_isDemo; }
    bool initialized() const { return m_initialized; }
    // Why the service could not confirm the restored session ("network_error",
    // "http_<status>", "parse_error", "unexpected_error"); absent once it has.
    const std::optional<QString> &sessionCheckError() const { return m_sessionCheckError; }
    // Tests plan the next check on their own clock.
    void setRecheckTimer(Scheduler &scheduler, std::chrono::milliseconds delay)
    {
        m_scheduler = &scheduler;
        m_recheckDelay = delay;
    }

    // Restores the stored session, then confirms it with the service. Never throws.
    QCoro::Task<void> checkAuth();
    QCoro::Task<LoginResult> login(QString email, QString password, std::optional<QString> totpCode = std::nullopt);
    // `register` in the service's vocabulary; the word is reserved in C++.
    QCoro::Task<bool> registerAccount(QString email, QString password, QString fullName, QString locale,
                                      std::optional<QString> referralCode = std::nullopt);
    QCoro::Task<void> logout();
    // The web address for "account" or "subscription"; nothing in demo mode or on any failure.
    QCoro::Task<std::optional<QString>> getWebAccountUrl(QString target);
    // The service's base address, opened when no signed-in web page is available.
    QString serviceBaseUrl() const;

    User demoUser() const;

signals:
    void changed();

private:
    void _setLoading(bool loading);
    bool _isDemoCredentials(const QString &email, const QString &password) const;
    QCoro::Task<void> _forgetSession();
    // Steps 4 and 5 of the start-up check: asks the service about the session.
    QCoro::Task<void> _confirmSession();
    QCoro::Task<void> _recheck();
    void _planRecheck();
    // A new session (sign-in, sign-out) makes any confirmation in flight moot.
    void _startNewSession();

    ApiService &m_api;
    StorageService &m_storage;
    DemoAccount m_demo;
    std::optional<User> m_user;
    bool m_isLoading = false;
    bool m_isAuthenticated = false;
    std::optional<QString> m_error;
    bool m_isDemo = false;
    bool m_initialized = false;
    std::optional<QString> m_sessionCheckError;
    int m_session = 0;
    QtScheduler m_eventLoopTimers;
    Scheduler *m_scheduler = &m_eventLoopTimers;
    std::chrono::milliseconds m_recheckDelay = kDefaultRecheckDelay;
    std::unique_ptr<ScheduledCall> m_plannedRecheck;
};

} // namespace morva
