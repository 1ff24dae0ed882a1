/*
 * Finds out who is sitting at the graphical console by putting a chain of questions to sd-login
 * and giving up at the first unsuitable answer. The calls come from a SeatLookup table, so the
 * same decision runs on the real library or on substitutes. Texts they allocate go into an owning
 * pointer, which frees them on every return path.
 */
#include "console_user_linux.h"

#include "peer_auth.h"

#include <systemd/sd-login.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace morva::helper {

namespace {

struct FreeText {
    void operator()(char *text) const { std::free(text); }
};
using Text = std::unique_ptr<char, FreeText>;

// The text a getter gives, or nothing when it fails.
Text lookUp(int (*getter)(const char *, char **), const char *session)
{
    char *value = nullptr;
    if (getter(session, &value) < 0) {
        std::free(value);
        return nullptr;
    }
    return Text(value);
}

bool is(const Text &text, std::string_view expected)
{
    return text && std::string_view(text.get()) == expected;
}

} // namespace

SeatLookup SeatLookup::system()
{
    return {sd_seat_get_active, sd_session_get_class, sd_session_get_type, sd_session_get_state, sd_session_is_active};
}

std::optional<uid_t> consoleUserFrom(const SeatLookup &lookup)
{
    char *activeSession = nullptr;
    uid_t uid = 0;
    const int found = lookup.seatGetActive("seat0", &activeSession, &uid);
    // Taken over before found is checked, so that the early return frees it too.
    const Text session(activeSession);
    if (found < 0 || !session)
        return std::nullopt;

    const Text type = lookUp(lookup.sessionGetType, session.get());
    const bool graphical = is(type, "x11") || is(type, "wayland") || is(type, "mir");
    if (!graphical || !is(lookUp(lookup.sessionGetClass, session.get()), "user"))
        return std::nullopt;
    // sd-login answers 0 for an inactive session and a negative number for an error; both end
    // here.
    if (lookup.sessionIsActive(session.get()) <= 0 || !is(lookUp(lookup.sessionGetState, session.get()), "active"))
        return std::nullopt;
    return uid;
}

std::optional<uid_t> systemConsoleUser()
{
    return consoleUserFrom(SeatLookup::system());
}

} // namespace morva::helper
