#pragma once

#include "core/platform/sleep_watcher.h"

#include <QDBusConnection>

namespace morva {

// Wake-ups as logind announces them on the system bus: the manager's
// PrepareForSleep signal with false. Only the owner of org.freedesktop.login1 is
// heard. Without a system bus or logind nothing is ever reported.
class LogindSleepWatcher final : public SleepWatcher {
    Q_OBJECT

public:
    explicit LogindSleepWatcher(QDBusConnection bus = QDBusConnection::systemBus(), QObject *parent = nullptr);

    // Whether the bus accepted the subscription.
    bool listening() const { return m_listening; }

private slots:
    void _onPrepareForSleep(bool sleeping);

private:
    bool m_listening = false;
};

} // namespace morva
