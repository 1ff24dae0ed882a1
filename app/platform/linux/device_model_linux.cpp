/*
 * Reads the machine's product name from sysfs, at most 256 bytes and trimmed, and throws
 * DeviceInfoError when it cannot be read or is empty.
 */
#ifndef __APPLE__

#include "platform/qt/system_device_info.h"

#include <QFile>

namespace morva {

QString systemDeviceModel()
{
    QFile file(QStringLiteral("/sys/class/dmi/id/product_name"));
    if (!file.open(QIODevice::ReadOnly))
        throw DeviceInfoError("the DMI product name cannot be read");
    const QString model = QString::fromUtf8(file.read(256)).trimmed();
    if (model.isEmpty())
        throw DeviceInfoError("the DMI product name is empty");
    return model;
}

} // namespace morva

#endif
