/*
 * Keeps a few fixed-key entries in the secure store and prefixed user settings in the preferences
 * store. Secure entries are read and written on each call, with nothing cached here, while the
 * setting methods first await init(), which opens the preferences. Values are reduced to a few
 * kinds on saving, and getSettingOr applies the same classification on reading, so both sides
 * agree on what counts as the same type. The shared instance has to be installed before instance()
 * is called.
 */
#include "services/account/storage_service.h"

#include "utils/json_depth.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <exception>

namespace morva {

namespace {

const QString kAccessTokenKey = QStringLiteral("access_token");
const QString kRefreshTokenKey = QStringLiteral("refresh_token");
const QString kUserDataKey = QStringLiteral("user_data");
const QString kHwidKey = QStringLiteral("hwid");

QString preferenceKey(const QString &settingKey)
{
    return QStringLiteral("settings_") + settingKey;
}

enum class ValueKind { text, integer, real, boolean, textList, other };

// Groups Qt types so that width and signedness do not matter: an int fallback matches a stored
// qlonglong, as both are integer. An invalid QVariant and unlisted types, such as a map, are
// other.
ValueKind kindOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString: return ValueKind::text;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return ValueKind::integer;
    case QMetaType::Float:
    case QMetaType::Double: return ValueKind::real;
    case QMetaType::Bool: return ValueKind::boolean;
    case QMetaType::QStringList: return ValueKind::textList;
    default: return ValueKind::other;
    }
}

QString jsonText(const QVariant &value)
{
    // QJsonDocument encodes only arrays and objects: wrap the value in a
    // one-element array and take the element's text back out.
    const QByteArray wrapped = QJsonDocument(QJsonArray{QJsonValue::fromVariant(value)}).toJson(QJsonDocument::Compact);
    // Drops the outer brackets: a map with a = 1 is wrapped as [{"a":1}], 9 bytes, and mid(1, 7)
    // leaves {"a":1}.
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

// Reduces a value to what the preferences store is handed: text, boolean, list of texts, 64-bit
// integer or double. An int 5 becomes a qlonglong 5, which kindOf still reports as integer.
QVariant storableValue(const QVariant &value)
{
    switch (kindOf(value)) {
    case ValueKind::text:
    case ValueKind::boolean:
    case ValueKind::textList: return value;
    case ValueKind::integer: return QVariant::fromValue(value.toLongLong());
    case ValueKind::real: return QVariant::fromValue(value.toDouble());
    case ValueKind::other: break;
    }
    return jsonText(value);
}

} // namespace

std::unique_ptr<StorageService> StorageService::m_instance;

StorageService::StorageService(std::unique_ptr<SecureKeyStore> secureStore,
                               std::unique_ptr<PreferencesStore> preferences)
    : m_secure(std::move(secureStore))
    , m_preferences(std::move(preferences))
{
}

StorageService &StorageService::install(std::unique_ptr<StorageService> storage)
{
    // The assignment destroys the previous instance, so references obtained earlier from install()
    // or instance() must not be used afterwards.
    m_instance = std::move(storage);
    return *m_instance;
}

StorageService &StorageService::instance()
{
    // qFatal ends the process, so the dereference below is reached only with an installed
    // instance.
    if (!m_instance)
        qFatal("StorageService::instance() used before start-up installed the storage");
    return *m_instance;
}

bool StorageService::hasInstance()
{
    return m_instance != nullptr;
}

QCoro::Task<void> StorageService::init()
{
    if (m_preferencesOpen)
        co_return;
    m_preferences->open();
    // Set only after open() has returned: if it throws, the flag stays false and the next call
    // tries again.
    m_preferencesOpen = true;
}

std::optional<QString> StorageService::preferencesReadFailure() const
{
    if (!m_preferencesOpen)
        return std::nullopt;
    return m_preferences->readFailure();
}

QCoro::Task<std::optional<QString>> StorageService::getAccessToken()
{
    co_return co_await m_secure->read(kAccessTokenKey);
}

QCoro::Task<void> StorageService::setAccessToken(QString token)
{
    co_await m_secure->write(kAccessTokenKey, token);
}

QCoro::Task<std::optional<QString>> StorageService::getRefreshToken()
{
    co_return co_await m_secure->read(kRefreshTokenKey);
}

QCoro::Task<void> StorageService::setRefreshToken(QString token)
{
    co_await m_secure->write(kRefreshTokenKey, token);
}

QCoro::Task<std::optional<Json>> StorageService::getUserData()
{
    const std::optional<QString> stored = co_await m_secure->read(kUserDataKey);
    // An entry nested too deep to copy safely counts as corrupt.
    if (!stored || !json::nestingWithin(stored->toStdString()))
        co_return std::nullopt;
    // Parsed only after the nesting test on the raw text, so no deep tree is ever built here.
    std::optional<Json> parsed = parseJson(*stored);
    if (!parsed || !parsed->is_object())
        co_return std::nullopt;
    co_return parsed;
}

QCoro::Task<void> StorageService::saveUserData(Json user)
{
    co_await m_secure->write(kUserDataKey, compactJson(user));
}

QCoro::Task<void> StorageService::clearTokens()
{
    // Start all three deletions before waiting for any; report the first failure
    // only after every one has finished.
    QCoro::Task<void> deletions[]
        = {m_secure->remove(kAccessTokenKey), m_secure->remove(kRefreshTokenKey), m_secure->remove(kUserDataKey)};
    std::exception_ptr firstFailure;
    // QCoro tasks start running when created, so this loop only collects their outcomes. Array
    // order decides which error is reported: if the refresh token and account removals both fail,
    // the refresh token's exception is thrown.
    for (auto &deletion : deletions) {
        try {
            co_await deletion;
        } catch (...) {
            if (!firstFailure)
                firstFailure = std::current_exception();
        }
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure);
}

QCoro::Task<std::optional<QString>> StorageService::getHwid()
{
    co_return co_await m_secure->read(kHwidKey);
}

QCoro::Task<void> StorageService::setHwid(QString hwid)
{
    co_await m_secure->write(kHwidKey, hwid);
}

QCoro::Task<QVariant> StorageService::getSetting(QString key)
{
    co_await init();
    // An absent entry becomes an invalid QVariant, which getSettingOr detects with isValid().
    co_return m_preferences->value(preferenceKey(key)).value_or(QVariant());
}

QCoro::Task<QVariant> StorageService::getSettingOr(QString key, QVariant fallback)
{
    const QVariant stored = co_await getSetting(key);
    // A stored integer 5 with a fallback of 1.5 differs in kind, so 1.5 is returned. A fallback of
    // kind other, such as a map, can never match and is always returned itself.
    if (stored.isValid() && kindOf(stored) != ValueKind::other && kindOf(stored) == kindOf(fallback))
        co_return stored;
    co_return fallback;
}

QCoro::Task<void> StorageService::saveSetting(QString key, QVariant value)
{
    co_await init();
    m_preferences->setValue(preferenceKey(key), storableValue(value));
}

} // namespace morva
