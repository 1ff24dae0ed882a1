/*
 * Holds the signed-in account and moves it between signed out, restored, confirmed and demo. At
 * start the stored account opens the session first, and the service's answer then confirms,
 * refreshes or ends it; a check that reaches no decision is repeated on a timer. Sign-in,
 * registration and sign-out advance a session counter, and a confirmation begun under an older
 * count drops its result. The object can be destroyed while a coroutine is suspended, so those
 * that touch members after a wait test a QPointer first.
 */
#include "providers/auth_provider.h"

#include "models/api_exception.h"
#include "services/account/api_service.h"
#include "services/account/storage_service.h"
#include "services/http/http_request.h"

#include <QPointer>

namespace morva {

namespace {

const QString kUnexpectedError = QStringLiteral("unexpected_error");
// Compared with ApiException::error() in _confirmSession(), where it is reported as "parse_error"
// instead of an HTTP status.
const QString kInvalidResponse = QStringLiteral("invalid_response");

} // namespace

AuthProvider::AuthProvider(ApiService &api, StorageService &storage, DemoAccount demo, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_storage(storage)
    , m_demo(std::move(demo))
{
}

User AuthProvider::demoUser() const
{
    Json object = Json::object();
    object["id"] = "demo-user-001";
    object["email"] = m_demo.email.toStdString();
    object["full_name"] = "Demo Kullanıcı";
    object["locale"] = "tr";
    object["is_email_verified"] = true;
    object["totp_enabled"] = false;
    // The result is dereferenced unchecked, so the object above must keep every field
    // User::fromJson() needs to accept it.
    return *User::fromJson(object);
}

QString AuthProvider::serviceBaseUrl() const
{
    return m_api.baseUrl();
}

// Doubles as the notification for other members: callers set those first, so that listeners see
// them together with the new loading flag.
void AuthProvider::_setLoading(bool loading)
{
    m_isLoading = loading;
    emit changed();
}

bool AuthProvider::_isDemoCredentials(const QString &email, const QString &password) const
{
    // The typed email may differ in case and outer spaces, so " ABC " matches a configured "abc",
    // while the password must match exactly. Testing enabled() first keeps blank input from
    // matching an empty configuration.
    return m_demo.enabled() && email.trimmed().toLower() == m_demo.email.toLower() && password == m_demo.password;
}

QCoro::Task<void> AuthProvider::_forgetSession()
{
    try {
        co_await m_storage.clearTokens();
    } catch (...) {
        // The session is given up in memory even when the store refuses.
    }
}

QCoro::Task<void> AuthProvider::checkAuth()
{
    QPointer<AuthProvider> self(this);
    _setLoading(true);
    try {
        const std::optional<QString> accessToken = co_await m_storage.getAccessToken();
        if (!self)
            co_return;
        // Without a token there is nothing to confirm, so start-up ends here without asking the
        // service.
        if (!accessToken) {
            m_isAuthenticated = false;
            m_initialized = true;
            _setLoading(false);
            co_return;
        }

        const std::optional<Json> cached = co_await m_storage.getUserData();
        if (!self)
            co_return;
        if (cached) {
            if (auto user = User::fromJson(*cached)) {
                // Open the main screens now; the service confirms below.
                m_user = std::move(user);
                m_isAuthenticated = true;
                m_initialized = true;
                emit changed();
            } else {
                co_await _forgetSession();
                if (!self)
                    co_return;
                m_user.reset();
                m_isAuthenticated = false;
            }
        }

        // Also runs when a token exists but no account was cached; a confirmed reply then supplies
        // the account and signs the user in.
        co_await _confirmSession();
    } catch (...) {
        if (!self)
            co_return;
        m_user.reset();
        m_isAuthenticated = false;
    }
    if (!self)
        co_return;
    m_initialized = true;
    _setLoading(false);
}

// Asks the service about the session and applies the answer. A handler cannot contain co_await, so
// the handlers only record the outcome in locals and the work that has to wait follows after them.
// An exception thrown past this point is left to checkAuth() and _recheck(), which both drop the
// sign-in.
QCoro::Task<void> AuthProvider::_confirmSession()
{
    QPointer<AuthProvider> self(this);
    const int session = m_session;
    std::optional<Json> confirmed;
    bool sessionRefused = false;
    std::optional<QString> failure;
    try {
        confirmed = co_await m_api.me();
    } catch (const ApiException &exception) {
        // A 401 comes through only once renewing the token has been refused
        // or was impossible; every other answer leaves the session undecided.
        if (exception.statusCode() == 401)
            sessionRefused = true;
        else if (exception.error() == kInvalidResponse)
            failure = QStringLiteral("parse_error");
        else
            failure = QStringLiteral("http_%1").arg(exception.statusCode());
    } catch (const NetworkError &) {
        failure = QStringLiteral("network_error");
    } catch (...) {
        failure = kUnexpectedError;
    }
    // A sign-in or sign-out during the request raises m_session, say from 3 to 4, and this reply
    // for session 3 must not overwrite the newer state or its check error.
    if (!self || session != m_session)
        co_return;
    // Assigned on refusal and success too, which clears the code left by an earlier undecided
    // check.
    m_sessionCheckError = failure;
    if (failure) {
        _planRecheck();
        co_return;
    }
    if (sessionRefused) {
        co_await _forgetSession();
        // Clearing the store was another wait, so a new session may have begun meanwhile and must
        // not be signed out here.
        if (!self || session != m_session)
            co_return;
        m_user.reset();
        m_isAuthenticated = false;
        co_return;
    }
    // A reply without an object, or below without a "user" entry, leaves the current sign-in as it
    // is.
    if (!confirmed || !confirmed->is_object())
        co_return;
    const auto account = confirmed->find("user");
    if (account == confirmed->end() || account->is_null())
        co_return;
    // An account the service sends but that cannot be read is an unexpected
    // failure: the cached one is no longer trusted.
    std::optional<User> user = User::fromJson(*account);
    if (!user)
        throw ApiFormatError("the service's account record cannot be read");
    m_user = std::move(user);
    m_isAuthenticated = true;
    co_await m_storage.saveUserData(*account);
}

// Plans a single further check after m_recheckDelay, 60,000 ms by default. Each undecided check
// plans the next, so the chain goes on until the service answers or _startNewSession() drops the
// planned call.
void AuthProvider::_planRecheck()
{
    // The check always waits for the service before it plans the next one, so
    // the call that is running is never the one replaced here.
    m_plannedRecheck = m_scheduler->callAfter(m_recheckDelay, [this] { QCoro::connect(_recheck(), this, [] {}); });
}

QCoro::Task<void> AuthProvider::_recheck()
{
    QPointer<AuthProvider> self(this);
    const int session = m_session;
    try {
        co_await _confirmSession();
    } catch (...) {
        if (!self || session != m_session)
            co_return;
        m_user.reset();
        m_isAuthenticated = false;
    }
    // The session is not compared here because the signal only asks listeners to read the current
    // state again.
    if (!self)
        co_return;
    emit changed();
}

void AuthProvider::_startNewSession()
{
    ++m_session;
    m_plannedRecheck.reset();
    m_sessionCheckError.reset();
}

// The parameters are taken by value because the coroutine still needs them after the caller's own
// strings may be gone.
QCoro::Task<LoginResult> AuthProvider::login(QString email, QString password, std::optional<QString> totpCode)
{
    QPointer<AuthProvider> self(this);
    m_error.reset();
    _setLoading(true);

    // Demo sign-in is decided before any request, so it also works offline, and it stores nothing.
    if (_isDemoCredentials(email, password)) {
        _startNewSession();
        m_isDemo = true;
        m_user = demoUser();
        m_isAuthenticated = true;
        _setLoading(false);
        co_return LoginResult::success;
    }

    try {
        const AuthResult result = co_await m_api.login(email, password, totpCode);
        if (!self)
            co_return LoginResult::failure;
        // Neither a session nor an error is set here: the caller is expected to call again with
        // totpCode filled in.
        if (result.requires2fa) {
            _setLoading(false);
            co_return LoginResult::requires2fa;
        }
        std::optional<User> user = result.user ? User::fromJson(*result.user) : std::nullopt;
        // The throw ends in a handler below, so a reply without a readable account is reported as
        // a failed sign-in.
        if (!user)
            throw ApiFormatError("the sign-in reply carries no account");
        // Called only once the account has been read, so a rejected attempt leaves the earlier
        // session and its planned check untouched.
        _startNewSession();
        m_user = std::move(user);
        m_isAuthenticated = true;
        m_isDemo = false;
        co_await m_storage.saveUserData(*result.user);
        // The service accepted the sign-in, so the result is still success; only the members are
        // out of reach.
        if (!self)
            co_return LoginResult::success;
        _setLoading(false);
        co_return LoginResult::success;
    } catch (const ApiException &exception) {
        if (!self)
            co_return LoginResult::failure;
        m_error = exception.error();
    } catch (...) {
        if (!self)
            co_return LoginResult::failure;
        m_error = kUnexpectedError;
    }
    _setLoading(false);
    co_return LoginResult::failure;
}

// Follows the same steps as login() without the second factor: a readable account in the reply
// signs the user in at once.
QCoro::Task<bool> AuthProvider::registerAccount(QString email, QString password, QString fullName, QString locale,
                                                std::optional<QString> referralCode)
{
    QPointer<AuthProvider> self(this);
    m_error.reset();
    _setLoading(true);
    try {
        const AuthResult result = co_await m_api.registerAccount(email, password, fullName, locale, referralCode);
        if (!self)
            co_return false;
        std::optional<User> user = result.user ? User::fromJson(*result.user) : std::nullopt;
        if (!user)
            throw ApiFormatError("the registration reply carries no account");
        _startNewSession();
        m_user = std::move(user);
        m_isAuthenticated = true;
        m_isDemo = false;
        co_await m_storage.saveUserData(*result.user);
        if (!self)
            co_return true;
        _setLoading(false);
        co_return true;
    } catch (const ApiException &exception) {
        if (!self)
            co_return false;
        m_error = exception.error();
    } catch (...) {
        if (!self)
            co_return false;
        m_error = kUnexpectedError;
    }
    _setLoading(false);
    co_return false;
}

QCoro::Task<void> AuthProvider::logout()
{
    QPointer<AuthProvider> self(this);
    m_api.invalidateSession();
    // Comes before the wait below, so a confirmation that returns while the store is being cleared
    // finds a newer session and cannot restore the account.
    _startNewSession();
    co_await _forgetSession();
    if (!self)
        co_return;
    m_user.reset();
    m_isAuthenticated = false;
    m_isDemo = false;
    emit changed();
}

// Uses no member after the wait, so it needs no QPointer.
QCoro::Task<std::optional<QString>> AuthProvider::getWebAccountUrl(QString target)
{
    if (m_isDemo)
        co_return std::nullopt;
    try {
        co_return co_await m_api.webAccountUrl(target);
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace morva
