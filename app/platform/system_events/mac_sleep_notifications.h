#pragma once

#include <QString>

#include <optional>

namespace morva {

// The macOS side of SleepWatcher, as data: the notifications of the shared
// NSWorkspace's notification centre that an observer there subscribes to, and
// what each one means. Only a did-wake notification is reported as resumed().
enum class SleepEvent { sleeping, resumed };

// The event a workspace notification stands for; nothing for any other name.
std::optional<SleepEvent> sleepEventForMacNotification(const QString &name);

} // namespace morva
