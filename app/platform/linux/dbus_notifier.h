#pragma once

#include "core/platform/notifier.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QHash>
#include <QStringList>

namespace morva {

// Notifications through the desktop's org.freedesktop.Notifications service on
// the session bus. Calls are asynchronous; only a notification with an action
// waits for the service's answer, to know which ActionInvoked signals are its
// own: those of the same id from the same service. Title and body are plain
// text; the body is escaped for the service's markup.
class DBusNotifier final : public Notifier, protected QDBusContext {
    Q_OBJECT

public:
    explicit DBusNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    void notify(const QString &title, const QString &body) override;
    void notifyWithAction(const QString &title, const QString &body, const NotificationAction &action) override;

private slots:
    void _onActionInvoked(uint id, const QString &actionKey);
    void _onClosed(uint id, uint reason);

private:
    QDBusMessage _notifyCall(const QString &title, const QString &body, const QStringList &actions) const;

    // A notification with an action, while it is shown.
    struct Shown {
        QString service; // the unique bus name of the service that showed it
        QString key;
    };

    QDBusConnection m_bus;
    QHash<uint, Shown> m_shown; // by the id the service gave it
};

} // namespace morva
