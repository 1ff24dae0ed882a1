#include "platform/linux/dbus_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace morva {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// The launcher entry's name: the desktop shows the product's icon and name.
const QString kDesktopEntry = QStringLiteral("com.morvavpn.morvavpn");
// The protocol's name for a click on the notification itself.
const QString kDefaultAction = QStringLiteral("default");
constexpr int kServerDefaultTimeout = -1;
// Services that never say a notification closed would otherwise grow the table.
constexpr qsizetype kMostActionsKept = 64;

} // namespace

DBusNotifier::DBusNotifier(QDBusConnection bus, QObject *parent) : Notifier(parent), m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    // Whoever sends them: the sender is compared with the service that showed
    // the notification when one arrives. Matching by the well-known name
    // instead would miss a service that was replaced since.
    m_bus.connect(QString(), kPath, kService, QStringLiteral("ActionInvoked"), this,
                  SLOT(_onActionInvoked(uint, QString)));
    m_bus.connect(QString(), kPath, kService, QStringLiteral("NotificationClosed"), this, SLOT(_onClosed(uint, uint)));
}

QDBusMessage DBusNotifier::_notifyCall(const QString &title, const QString &body, const QStringList &actions) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), kDesktopEntry);
    // The body is markup to most notification services: server names from a
    // subscription could otherwise bring links and pictures. The summary is
    // plain text by the protocol.
    call << QStringLiteral("MorvaVPN") << uint(0) << kDesktopEntry << title << body.toHtmlEscaped() << actions << hints
         << kServerDefaultTimeout;
    return call;
}

void DBusNotifier::notify(const QString &title, const QString &body)
{
    if (!m_bus.isConnected())
        return;
    // No answer is awaited; without a notification service the call fails quietly.
    m_bus.send(_notifyCall(title, body, QStringList()));
}

void DBusNotifier::notifyWithAction(const QString &title, const QString &body, const NotificationAction &action)
{
    if (!m_bus.isConnected())
        return;
    // Actions go as pairs of key and label; the click on the notification
    // counts as the same action.
    const QStringList actions{kDefaultAction, action.label, action.key, action.label};
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(_notifyCall(title, body, actions)), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, key = action.key](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<uint> reply = *call;
        if (!reply.isValid())
            return;
        if (m_shown.size() >= kMostActionsKept)
            m_shown.erase(m_shown.begin());
        m_shown.insert(reply.value(), Shown{reply.reply().service(), key});
    });
}

void DBusNotifier::_onActionInvoked(uint id, const QString &actionKey)
{
    // Every client on the bus hears every ActionInvoked, and any of them can
    // send one: only the service that showed our notification counts.
    const auto found = m_shown.constFind(id);
    if (!calledFromDBus() || found == m_shown.cend() || message().service() != found->service)
        return;
    if (actionKey != kDefaultAction && actionKey != found->key)
        return;
    emit actionInvoked(found->key);
}

void DBusNotifier::_onClosed(uint id, uint reason)
{
    Q_UNUSED(reason);
    if (!calledFromDBus())
        return;
    const auto found = m_shown.constFind(id);
    if (found != m_shown.cend() && message().service() == found->service)
        m_shown.erase(found);
}

} // namespace morva
