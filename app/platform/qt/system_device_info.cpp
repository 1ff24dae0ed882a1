/*
 * Gathers model, system name and version in one run without suspending; an exception is kept in
 * the task and reaches the caller when it awaits the result.
 */
#include "platform/qt/system_device_info.h"

#include <QSysInfo>
#include <QVersionNumber>

namespace morva {

QCoro::Task<DeviceDetails> SystemDeviceInfo::details()
{
    DeviceDetails details;
    details.model = systemDeviceModel();
#ifdef __APPLE__
    details.osName = QStringLiteral("macOS");
    details.platformName = QStringLiteral("macos");
#else
    details.osName = QStringLiteral("Linux");
    details.platformName = QStringLiteral("linux");
#endif
    const QVersionNumber version = QVersionNumber::fromString(QSysInfo::productVersion());
    // Null when the text does not start with a number, as for a distribution without a version.
    if (version.isNull())
        throw DeviceInfoError("the operating system does not report its version");
    // Missing parts read as 0: "24.04" gives 24, 4 and 0.
    details.majorVersion = version.majorVersion();
    details.minorVersion = version.minorVersion();
    details.patchVersion = version.microVersion();
    co_return details;
}

} // namespace morva
