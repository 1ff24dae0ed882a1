#pragma once

#include "models/user.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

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
class AuthProvider : public QObject {
    Q_OBJECT

public:
    AuthProvider(ApiService &api, StorageService &storage, DemoAccount demo, QObject *parent = nullptr);

    const std::optional<User> &user() const { return m_user; }
    bool isLoading() const { return m_isLoading; }
    bool isAuthenticated() const { return m_isAuthenticated; }
    const std::optional<QString> &error() const { return m_error; }
    bool isDemo() const { return m_isDemo; }
    bool initialized() const { return m_initialized; }

    // Restores the stored session, then confirms it with the service. Never throws.
    QCoro::Task<void> checkAuth();
    QCoro::Task<LoginResult> login(QString email, QString password,
                                   std::optional<QString> totpCode = std::nullopt);
    // `register` in the service's vocabulary; the word is reserved in C++.
    QCoro::Task<bool> registerAccount(QString email, QString password, QString fullName, QString locale,
                                      std::optional<QString> referralCode = std::nullopt);
    QCoro::Task<void> logout();
    // The web address for "account" or "subscription"; nothing in demo mode or on any failure.
    QCoro::Task<std::optional<QString>> getWebAccountUrl(QString target);

    User demoUser() const;
    // The service's base URL (scheme and host), for its pages opened in a browser.
    QString serviceBaseUrl() const;

signals:
    void changed();

private:
    void _setLoading(bool loading);
    bool _isDemoCredentials(const QString &email, const QString &password) const;
    QCoro::Task<void> _forgetSession();

    ApiService &m_api;
    StorageService &m_storage;
    DemoAccount m_demo;
    std::optional<User> m_user;
    bool m_isLoading = false;
    bool m_isAuthenticated = false;
    std::optional<QString> m_error;
    bool m_isDemo = false;
    bool m_initialized = false;
};

} // namespace morva
