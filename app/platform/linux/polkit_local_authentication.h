#pragma once

#include "core/platform/local_authentication.h"

namespace morva {

// Linux: the device can confirm its user when polkit runs on the system bus
// and pkexec is installed, which is what the administrator prompt needs.
class PolkitLocalAuthentication final : public LocalAuthentication {
public:
    QCoro::Task<bool> isDeviceSupported() override;
};

} // namespace morva
