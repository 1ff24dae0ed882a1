#include "platform/linux/polkit_local_authentication.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>

namespace morva {

QCoro::Task<bool> PolkitLocalAuthentication::isDeviceSupported()
{
    if (!QFileInfo(QStringLiteral("/usr/bin/pkexec")).isExecutable())
        co_return false;
    const QDBusConnection bus = QDBusConnection::systemBus();
    QDBusConnectionInterface *busInterface = bus.isConnected() ? bus.interface() : nullptr;
    if (busInterface == nullptr)
        co_return false;
    busInterface->setTimeout(2000);
    const QString polkit = QStringLiteral("org.freedesktop.PolicyKit1");
    // polkit is started on demand: a name the bus can activate counts as well.
    if (busInterface->isServiceRegistered(polkit).value())
        co_return true;
    co_return busInterface->activatableServiceNames().value().contains(polkit);
}

} // namespace morva
