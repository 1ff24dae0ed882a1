#pragma once

#include <qcoro/qcorotask.h>

namespace morva {

// Whether this device can confirm that the person at it is its user (the
// administrator prompt the helper installation relies on).
class LocalAuthentication {
public:
    virtual ~LocalAuthentication() = default;
    virtual QCoro::Task<bool> isDeviceSupported() = 0;
};

} // namespace morva
