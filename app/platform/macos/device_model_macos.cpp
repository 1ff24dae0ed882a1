/*
 * Asks the kernel for the hardware model name, first for its size and then for its bytes.
 */
#ifdef __APPLE__

#include "platform/qt/system_device_info.h"

#include <sys/sysctl.h>

#include <QByteArray>

namespace morva {

QString systemDeviceModel()
{
    size_t size = 0;
    if (sysctlbyname("hw.model", nullptr, &size, nullptr, 0) != 0 || size == 0)
        throw DeviceInfoError("hw.model cannot be read");
    QByteArray model(static_cast<qsizetype>(size), '\0');
    if (sysctlbyname("hw.model", model.data(), &size, nullptr, 0) != 0)
        throw DeviceInfoError("hw.model cannot be read");
    // Read up to the terminating NUL, which the reported size includes.
    return QString::fromUtf8(model.constData());
}

} // namespace morva

#endif
