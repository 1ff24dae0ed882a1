/*
 * Asks SystemConfiguration for the console user's uid; the returned name only shows that there is
 * one.
 */
#include "peer_auth.h"

#include <SystemConfiguration/SystemConfiguration.h>

namespace morva::helper {

std::optional<uid_t> systemConsoleUser()
{
    uid_t uid = 0;
    gid_t gid = 0;
    CFStringRef name = SCDynamicStoreCopyConsoleUser(nullptr, &uid, &gid);
    if (name == nullptr)
        return std::nullopt;
    CFRelease(name);
    return uid;
}

} // namespace morva::helper
