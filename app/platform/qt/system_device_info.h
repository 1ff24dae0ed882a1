#pragma once

#include "core/platform/device_info.h"

namespace morva {

// Device details from the running system: on Linux the DMI product name and
// the distribution's version, on macOS the model identifier and macOS version.
class SystemDeviceInfo final : public DeviceInfo {
public:
    QCoro::Task<DeviceDetails> details() override;
};

// The hardware model; throws DeviceInfoError when the system does not tell.
QString systemDeviceModel();

} // namespace morva
