/*
 * Picks the watcher classes at compile time: on Apple platforms both factories return null,
 * elsewhere they return new logind and netlink watchers owned by the caller.
 */
#include "platform/system_events/system_watchers.h"

#ifndef __APPLE__
#include "platform/system_events/logind_sleep_watcher.h"
#include "platform/system_events/netlink_network_watcher.h"
#endif

namespace morva {

std::unique_ptr<SleepWatcher> makeSleepWatcher()
{
#ifdef __APPLE__
    return nullptr;
#else
    return std::make_unique<LogindSleepWatcher>();
#endif
}

std::unique_ptr<NetworkWatcher> makeNetworkWatcher()
{
#ifdef __APPLE__
    return nullptr;
#else
    return std::make_unique<NetlinkNetworkWatcher>();
#endif
}

} // namespace morva
