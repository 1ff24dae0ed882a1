#pragma once

#include "models/json.h"
#include "core/platform/preferences_store.h"
#include "core/platform/secure_key_store.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace morva {

// The client's only access to persistent local data: tokens, the cached
// account and the device identifier in the secure key store; user settings in
// the preferences store under "settings_" + key.
//
// One instance serves the whole process. Start-up builds it with the platform's
// stores and installs it; services receive it by reference.
class StorageService {
public:
    StorageService(std::unique_ptr<SecureKeyStore> secureStore, std::unique_ptr<PreferencesStore> preferences);

    // The installed shared instance. Installing replaces any previous one.
    static StorageService &install(std::unique_ptr<StorageService> storage);
    static StorageService &instance();
    static bool hasInstance();

    // Opens the preferences store once; later calls do nothing.
    QCoro::Task<void> init();
    // Why the stored preferences could not be read (see
    // PreferencesStore::readFailure); nothing when they were or before init.
    std::optional<QString> preferencesReadFailure() const;

    QCoro::Task<std::optional<QString>> getAccessToken();
    QCoro::Task<void> setAccessToken(QString token);
    QCoro::Task<std::optional<QString>> getRefreshToken();
    QCoro::Task<void> setRefreshToken(QString token);

    // The cached account object; nothing when none is stored, it is not a JSON
    // object, or it nests deeper than json::kMaxNesting.
    QCoro::Task<std::optional<Json>> getUserData();
    QCoro::Task<void> saveUserData(Json user);

    // Deletes both tokens and the cached account; the device identifier stays.
    QCoro::Task<void> clearTokens();

    QCoro::Task<std::optional<QString>> getHwid();
    QCoro::Task<void> setHwid(QString hwid);

    // The stored setting of whatever type it was stored with; an invalid
    // QVariant when there is none.
    QCoro::Task<QVariant> getSetting(QString key);
    // The stored setting when it has the kind of `fallback` (text, integer,
    // real, boolean, list of texts), else `fallback`. Nothing is converted.
    QCoro::Task<QVariant> getSettingOr(QString key, QVariant fallback);
    // Text, integers, reals, booleans and lists of texts keep their type; any
    // other value (an invalid QVariant included) is stored as its JSON text.
    QCoro::Task<void> saveSetting(QString key, QVariant value);

private:
    static std::unique_ptr<StorageService> m_instance;

    std::unique_ptr<SecureKeyStore> m_secure;
    std::unique_ptr<PreferencesStore> m_preferences;
    bool m_preferencesOpen = false;
};

} // namespace morva
