#include "peer_auth.h"

#include <systemd/sd-login.h>

#include <cstdlib>
#include <string_view>

namespace morva::helper {

std::optional<uid_t> systemConsoleUser()
{
    char* session = nullptr;
    uid_t uid = 0;
    if (sd_seat_get_active("seat0", &session, &uid) < 0 || session == nullptr)
        return std::nullopt;

    char* type = nullptr;
    const bool typeKnown = sd_session_get_type(session, &type) >= 0 && type != nullptr;
    const std::string_view sessionType = typeKnown ? std::string_view(type) : std::string_view();
    const bool graphical = sessionType == "x11" || sessionType == "wayland" || sessionType == "mir";
    std::free(type);
    std::free(session);
    if (!graphical)
        return std::nullopt;
    return uid;
}

} // namespace morva::helper
