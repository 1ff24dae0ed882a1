#pragma once

#include "platform/notifier.h"

#include <QDBusConnection>

namespace morva {

// Notifications through the desktop's org.freedesktop.Notifications service on
// the session bus. Calls are asynchronous and their answers are not awaited.
// Title and body are plain text; the body is escaped for the service's markup.
class DBusNotifier final : public Notifier {
    Q_OBJECT

public:
    explicit DBusNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    void notify(const QString &title, const QString &body) override;

private:
    QDBusConnection m_bus;
};

} // namespace morva
