#pragma once

#include "socket_io.h"

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace morva::helper {

// Where the daemon keeps its socket and its files. The shipped program passes the
// constants of constants.h; tests pass a temporary folder.
struct HelperPaths {
    std::string socketPath;
    std::string supportDir;
    std::string configPath;
    std::string singboxPath;
    std::string pidPath;
};

// Every delay the daemon uses, so that tests can shorten them.
struct HelperTimings {
    // How long a stopped sing-box gets between SIGTERM and SIGKILL.
    std::chrono::milliseconds terminateGrace{5000};
    // Pause between two attempts to set up the listening socket.
    std::chrono::milliseconds socketRetryDelay{1000};
    int socketAttempts = 30;
    // Total time a client has to deliver its whole request (line and payload), and
    // separately to take the reply. Connections are served one at a time, so this
    // bounds how long a silent or slow client can keep everyone else waiting.
    std::chrono::milliseconds connectionDeadline{2000};
    // How long sing-box's clash API has to answer TRAFFIC.
    std::chrono::milliseconds clashApiDeadline{1000};
    // How long PROBE's request through the proxy may take.
    std::chrono::milliseconds probeLimit{5000};
    // The clock of connectionDeadline; empty: the steady clock.
    TimeSource now;
    // Waits between two socket attempts; empty: the thread sleeps.
    std::function<void(std::chrono::milliseconds)> pause;
};

// Answers who sits at the graphical console; nothing when nobody does or the lookup
// fails.
using ConsoleUserLookup = std::function<std::optional<uid_t>()>;

// Receives the daemon's single log line (without line feed).
using LogSink = std::function<void(std::string_view)>;

struct HelperOptions {
    HelperTimings timings;
    ConsoleUserLookup consoleUser;
    LogSink log; // standard error when empty
    // Puts the kill switch's firewall in place or takes it away (see kill_switch.h);
    // empty: the system's firewall. Tests record the calls instead.
    std::function<bool(bool on)> killSwitch;
    // Who must own the support folder and sing-box. The daemon runs sing-box as
    // root, so it refuses to while anyone else could replace it: the shipped
    // program passes root, tests running as an ordinary user pass themselves.
    uid_t installOwner = 0;
};

} // namespace morva::helper
