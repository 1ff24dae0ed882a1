#pragma once

// morva-vpn-helper: the root daemon that runs sing-box for the desktop client. The
// wire protocol is described in request.h.

#include "clash_api.h"
#include "helper_config.h"
#include "process_handle.h"
#include "socket_io.h"

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morva::helper {

class Helper {
public:
    Helper(HelperPaths paths, HelperOptions options);

    // Creates the support folder, ignores SIGPIPE, sets up the socket and serves
    // connections for ever.
    [[noreturn]] void run();

    // The listening socket; ends the process with status 1 when every attempt failed.
    int makeSocket();

    // Serves connections on listenFd one after another, until stopRequested is set
    // (never when it is null). Also collects sing-box processes that have ended.
    void serve(int listenFd, const std::atomic<bool> *stopRequested = nullptr);

    // Serves one connection: authorise, read one request, answer. The caller closes fd.
    void handle(int fd);

    std::optional<std::string> readLine(int fd, const Deadline &deadline);
    std::optional<std::string> readExactly(int fd, std::int64_t count, const Deadline &deadline);

    // Replies without line feed: "OK" or "ERR <code>". START answers
    // "ERR unsafe_install" while the support folder or sing-box is not owned by
    // HelperOptions::installOwner or can be written by its group or others.
    std::string start(std::string_view outboundJSON);
    std::string stop();
    // "OK <upload> <download>": the bytes the running sing-box has carried; "ERR
    // not_running" without a tunnel, "ERR traffic_unavailable" when it does not tell.
    std::string traffic();
    // "OK <milliseconds>" when a request through the running tunnel's proxy reaches
    // kProbeUrl; "ERR unreachable" when it fails or takes longer than the probe
    // limit; "ERR not_running" without a tunnel; "ERR probe_unavailable" when
    // sing-box does not tell.
    std::string probe();
    // KILLSWITCH ON/OFF: remembers the choice in the support folder (so that a
    // restarted daemon restores it) and applies it. "OK" or "ERR killswitch".
    std::string setKillSwitch(bool on);
    // At start: the firewall as the remembered choice says.
    void restoreKillSwitch();
    std::optional<pid_t> readPid() const;
    void writePid(pid_t pid) const;

    // True when the pid file names a sing-box this daemon may signal and it still runs.
    bool isTunnelRunning();

private:
    void _reply(int fd, std::string_view text) const;
    void _terminate(ProcessHandle &process) const;
    void _collectEndedChildren();
    Deadline _connectionDeadline() const;
    std::string _killSwitchFlagPath() const;
    bool _applyKillSwitch(bool on) const;
    std::optional<ClashApiAccess> _clashApiAccess() const;

    HelperPaths m_paths;
    HelperOptions m_options;
    // The sing-box launched by this daemon, until it is stopped or has been collected.
    std::optional<ProcessHandle> m_child;
    // Stopped children whose exit has not been collected yet.
    std::vector<ProcessHandle> m_ending;
};

} // namespace morva::helper
