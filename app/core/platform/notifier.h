#pragma once

#include <QObject>
#include <QString>

namespace morva {

// A button on a notification: `label` is shown, `key` comes back when it is used.
struct NotificationAction {
    QString key;
    QString label;
};

// Desktop notifications: a short title and a line of text shown by the
// system's notification service. Showing is fire and forget; a service that
// is missing or refuses drops the notification.
class Notifier : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~Notifier() override = default;

    virtual void notify(const QString &title, const QString &body) = 0;
    // The same with one button. Pressing it, or clicking the notification
    // itself, emits actionInvoked with the action's key; a service that shows
    // no buttons still reports the click.
    virtual void notifyWithAction(const QString &title, const QString &body, const NotificationAction &action) = 0;

signals:
    void actionInvoked(const QString &key);
};

} // namespace morva
