/*
 * Looks a notification name up in a small fixed table, so that the mapping needs no macOS headers.
 */
#include "platform/system_events/mac_sleep_notifications.h"

#include <array>

namespace morva {

namespace {

struct MacNotification {
    const char *name;
    SleepEvent event;
};

constexpr std::array kMacSleepNotifications{
    MacNotification{"NSWorkspaceWillSleepNotification", SleepEvent::sleeping},
    MacNotification{"NSWorkspaceDidWakeNotification", SleepEvent::resumed},
};

} // namespace

std::optional<SleepEvent> sleepEventForMacNotification(const QString &name)
{
    // Names must match exactly, case included: "NSWorkspaceDidWakeNotification" gives resumed, a
    // shortened form gives nothing.
    for (const MacNotification &entry : kMacSleepNotifications) {
        if (name == QLatin1String(entry.name))
            return entry.event;
    }
    return std::nullopt;
}

} // namespace morva
