#pragma once

#include "core/platform/network_watcher.h"
#include "core/platform/sleep_watcher.h"

#include <memory>

namespace morva {

// The watchers of this system, chosen here once for the program and the
// command-line tool. Null where the system has none yet: macOS has neither (its
// workspace notifications are described in mac_sleep_notifications.h, and a
// change of network there is left to the health probe).
std::unique_ptr<SleepWatcher> makeSleepWatcher();
std::unique_ptr<NetworkWatcher> makeNetworkWatcher();

} // namespace morva
