/*
 * Subscribes once at construction and passes on only the wake-up half of the signal.
 */
#include "platform/system_events/logind_sleep_watcher.h"

namespace morva {

LogindSleepWatcher::LogindSleepWatcher(QDBusConnection bus, QObject *parent) : SleepWatcher(parent)
{
    if (!bus.isConnected())
        return;
    // The slot is matched by its text, so its name and bool argument must stay in step with the
    // declaration.
    m_listening = bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                              QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                              SLOT(_onPrepareForSleep(bool)));
}

void LogindSleepWatcher::_onPrepareForSleep(bool sleeping)
{
    if (!sleeping)
        emit resumed();
}

} // namespace morva
