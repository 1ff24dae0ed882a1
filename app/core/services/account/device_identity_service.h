#pragma once

#include "models/json.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace morva {

class DeviceInfo;
class StorageService;

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// The device's identity towards the service: a hardware identifier (HWID)
// made once and kept in the secure store, and a description of the device
// for subscription requests and for sign-in and registration bodies.
class DeviceIdentityService {
public:
    DeviceIdentityService(StorageService &storage, DeviceInfo &deviceInfo);

    // The HWID: read from the store, or made and stored once. Never fails.
    QCoro::Task<QString> getOrCreateHwid();
    // "User-Agent", "x-hwid", "x-device-os", "x-ver-os", "x-device-model", in that order.
    QCoro::Task<HeaderList> subscriptionHeaders();
    // `hwid`, `device_model`, `device_platform`, `device_os`, in that order.
    QCoro::Task<Json> deviceFields();

    // 40 lower-case hexadecimal characters: a random version-4 UUID without
    // dashes, then the first group of a second one.
    static QString generateHwid();

private:
    // Fills m_hwid from the store, or with a new identifier it then stores.
    QCoro::Task<void> _settleHwid();

    StorageService &m_storage;
    DeviceInfo &m_deviceInfo;
    std::optional<QString> m_hwid;
};

} // namespace morva
