#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <stdexcept>

namespace morva {

// What the device tells about itself for the service's device records.
struct DeviceDetails {
    QString model;        // e.g. "MacBookPro18,3", or the DMI product name on Linux
    QString osName;       // "macOS" or "Linux"
    QString platformName; // "macos" or "linux"
    int majorVersion = 0;
    int minorVersion = 0;
    int patchVersion = 0;
};

class DeviceInfoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The platform's source of device information.
class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;

    // Throws DeviceInfoError when the details cannot be read.
    virtual QCoro::Task<DeviceDetails> details() = 0;
};

} // namespace morva
