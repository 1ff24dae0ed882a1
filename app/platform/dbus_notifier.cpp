#include "platform/dbus_notifier.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace morva {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// The launcher entry's name: the desktop shows the product's icon and name.
const QString kDesktopEntry = QStringLiteral("com.morvavpn.morvavpn");
constexpr int kServerDefaultTimeout = -1;

} // namespace

DBusNotifier::DBusNotifier(QDBusConnection bus, QObject *parent)
    : Notifier(parent)
    , m_bus(std::move(bus))
{
}

void DBusNotifier::notify(const QString &title, const QString &body)
{
    if (!m_bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), kDesktopEntry);
    // The body is markup to most notification services: server names from a
    // subscription could otherwise bring links and pictures. The summary is
    // plain text by the protocol.
    call << QStringLiteral("MorvaVPN") << uint(0) << kDesktopEntry << title << body.toHtmlEscaped()
         << QStringList() << hints << kServerDefaultTimeout;
    // No answer is awaited; without a notification service the call fails quietly.
    m_bus.send(call);
}

} // namespace morva
