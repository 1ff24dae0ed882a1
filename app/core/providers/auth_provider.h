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

    const std::optional<User> &user() const { return _user; }
    bool isLoading() const { return _isLoading; }
    bool isAuthenticated() const { return _isAuthenticated; }
    const std::optional<QString> &error() const { return _error; }
    bool isDemo() const { return _isDemo; }
    bool initialized() const { return _initialized; }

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

signals:
    void changed();

private:
    void _setLoading(bool loading);
    bool _isDemoCredentials(const QString &email, const QString &password) const;
    QCoro::Task<void> _forgetSession();

    ApiService &_api;
    StorageService &_storage;
    DemoAccount _demo;
    std::optional<User> _user;
    bool _isLoading = false;
    bool _isAuthenticated = false;
    std::optional<QString> _error;
    bool _isDemo = false;
    bool _initialized = false;
};

} // namespace morva
