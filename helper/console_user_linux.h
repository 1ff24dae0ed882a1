#pragma once

#include <sys/types.h>

#include <optional>

namespace morva::helper {

// The sd-login calls the console-user lookup makes, so that tests can answer them.
// Each has sd-login's contract: a negative result is an error, texts are allocated
// with malloc and freed by the caller.
struct SeatLookup {
    int (*seatGetActive)(const char *seat, char **session, uid_t *uid);
    int (*sessionGetClass)(const char *session, char **sessionClass);
    int (*sessionGetType)(const char *session, char **type);
    int (*sessionGetState)(const char *session, char **state);
    int (*sessionIsActive)(const char *session);

    // The real sd-login.
    static SeatLookup system();
};

// The owner of seat0's active session, when that session is a graphical one of
// class "user" that is active now. The login greeter (class "greeter"), a lock
// screen, a text console, a session that is closing and any failed call give
// nothing.
std::optional<uid_t> consoleUserFrom(const SeatLookup &lookup);

} // namespace morva::helper
