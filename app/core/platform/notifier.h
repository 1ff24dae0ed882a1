#pragma once

#include <QObject>
#include <QString>

namespace morva {

// Desktop notifications: a short title and a line of text shown by the
// system's notification service. Showing is fire and forget; a service that
// is missing or refuses drops the notification.
class Notifier : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~Notifier() override = default;

    virtual void notify(const QString &title, const QString &body) = 0;
};

} // namespace morva
