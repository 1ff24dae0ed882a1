#include "helper.h"

#include "config_document.h"
#include "constants.h"
#include "file_io.h"
#include "kill_switch.h"
#include "outbound_filter.h"
#include "text.h"

#include <csignal>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace morva::helper {

std::string Helper::start(std::string_view outboundJSON)
{
    OutboundCheck check = checkOutbound(outboundJSON);
    if (check.verdict == OutboundVerdict::BadOutbound)
        return "ERR bad_outbound";
    if (check.verdict == OutboundVerdict::OutboundType)
        return "ERR outbound_type";

    // From here on the previous tunnel is down, whatever happens next.
    stop();

    // sing-box runs as root: a folder someone else may write lets them swap it or
    // its document. A missing folder is left to the write below.
    struct stat folder { };
    if (::lstat(m_paths.supportDir.c_str(), &folder) == 0
        && !isOnlyWritableBy(m_paths.supportDir, m_options.installOwner))
        return "ERR unsafe_install";

    std::string document;
    try {
        // Without a port or secret sing-box still runs; only its counters stay unknown.
        document = buildConfig(check.outbound, newClashApiAccess()).dump();
    } catch (const std::exception &) {
        return "ERR write_config";
    }
    if (!replaceFileAtomically(m_paths.configPath, document))
        return "ERR write_config";
    if (!isExecutableFile(m_paths.singboxPath))
        return "ERR singbox_missing";
    if (!isOnlyWritableBy(m_paths.singboxPath, m_options.installOwner))
        return "ERR unsafe_install";

    std::optional<ProcessHandle> process
        = ProcessHandle::spawn(m_paths.singboxPath, {m_paths.singboxPath, "run", "-c", m_paths.configPath});
    if (!process)
        return "ERR spawn";
    writePid(process->pid());
    m_child = std::move(process);
    return "OK";
}

std::optional<ClashApiAccess> Helper::_clashApiAccess() const
{
    const std::optional<std::string> text = readSmallFile(m_paths.configPath, kMaxDocumentBytes);
    if (!text)
        return std::nullopt;
    return clashApiAccessOf(nlohmann::json::parse(*text, nullptr, false));
}

std::string Helper::probe()
{
    if (!isTunnelRunning())
        return "ERR not_running";
    const std::optional<ClashApiAccess> access = _clashApiAccess();
    if (!access)
        return "ERR probe_unavailable";
    const std::chrono::milliseconds limit = m_options.timings.probeLimit;
    // The probe's own limit, and a second for the API to say so.
    const ProxyProbe outcome
        = probeProxy(*access, kProbeUrl, limit, Deadline(m_options.timings.now, limit + std::chrono::seconds(1)));
    switch (outcome.result) {
    case ProxyProbe::Result::Reached: return "OK " + std::to_string(outcome.delayMs);
    case ProxyProbe::Result::Unreachable: return "ERR unreachable";
    case ProxyProbe::Result::Unavailable: break;
    }
    return "ERR probe_unavailable";
}

std::string Helper::traffic()
{
    if (!isTunnelRunning())
        return "ERR not_running";
    const std::optional<ClashApiAccess> access = _clashApiAccess();
    if (!access)
        return "ERR traffic_unavailable";
    const std::optional<TrafficTotals> totals
        = readTrafficTotals(*access, Deadline(m_options.timings.now, m_options.timings.clashApiDeadline));
    if (!totals)
        return "ERR traffic_unavailable";
    return "OK " + std::to_string(totals->upload) + " " + std::to_string(totals->download);
}

std::string Helper::_killSwitchFlagPath() const
{
    return m_paths.supportDir + "/killswitch";
}

bool Helper::_applyKillSwitch(bool on) const
{
    return m_options.killSwitch ? m_options.killSwitch(on) : applyKillSwitch(on);
}

std::string Helper::setKillSwitch(bool on)
{
    if (on) {
        // Remembered first: a daemon that dies before the firewall is up restores it.
        if (!replaceFileAtomically(_killSwitchFlagPath(), "on") || !_applyKillSwitch(true))
            return "ERR killswitch";
        return "OK";
    }
    // Forgotten only once the firewall is gone, so that a failure is tried again at start.
    if (!_applyKillSwitch(false))
        return "ERR killswitch";
    ::unlink(_killSwitchFlagPath().c_str());
    return "OK";
}

void Helper::restoreKillSwitch()
{
    struct stat flag { };
    _applyKillSwitch(::lstat(_killSwitchFlagPath().c_str(), &flag) == 0);
}

std::string Helper::stop()
{
    const std::optional<pid_t> recorded = readPid();
    // A recorded pid that is not this daemon's own child (for instance one launched
    // before a restart) is signalled only while it is still the installed sing-box.
    if (recorded && !(m_child && m_child->pid() == *recorded)) {
        if (std::optional<ProcessHandle> previous = ProcessHandle::adopt(*recorded, m_paths.singboxPath))
            _terminate(*previous);
    }
    if (m_child) {
        _terminate(*m_child);
        if (!m_child->reap())
            m_ending.push_back(std::move(*m_child));
        m_child.reset();
    }
    ::unlink(m_paths.pidPath.c_str());
    return "OK";
}

void Helper::_terminate(ProcessHandle &process) const
{
    if (process.hasEnded())
        return;
    process.signal(SIGTERM);
    if (!process.waitForEnd(m_options.timings.terminateGrace))
        process.signal(SIGKILL);
}

bool Helper::isTunnelRunning()
{
    const std::optional<pid_t> recorded = readPid();
    if (!recorded)
        return false;
    if (m_child && m_child->pid() == *recorded)
        return !m_child->hasEnded();
    return ProcessHandle::adopt(*recorded, m_paths.singboxPath).has_value();
}

std::optional<pid_t> Helper::readPid() const
{
    const std::optional<std::string> content = readSmallFile(m_paths.pidPath, 4096);
    if (!content || !isValidUtf8(*content))
        return std::nullopt;
    const std::optional<std::int64_t> value = parseSignedDecimal(trimWhitespaceAndLineBreaks(*content));
    if (!value || *value <= 0 || *value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<pid_t>(*value);
}

void Helper::writePid(pid_t pid) const
{
    // A pid file that cannot be written leaves the tunnel running but unrecorded.
    replaceFileAtomically(m_paths.pidPath, std::to_string(pid));
}

} // namespace morva::helper
