#include "helper.h"

#include "config_document.h"
#include "file_io.h"
#include "outbound_filter.h"
#include "text.h"

#include <csignal>
#include <limits>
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

    std::string document;
    try {
        document = buildConfig(check.outbound).dump();
    } catch (const std::exception&) {
        return "ERR write_config";
    }
    if (!replaceFileAtomically(_paths.configPath, document))
        return "ERR write_config";
    if (!isExecutableFile(_paths.singboxPath))
        return "ERR singbox_missing";

    std::optional<ProcessHandle> process =
        ProcessHandle::spawn(_paths.singboxPath, {_paths.singboxPath, "run", "-c", _paths.configPath});
    if (!process)
        return "ERR spawn";
    writePid(process->pid());
    _child = std::move(process);
    return "OK";
}

std::string Helper::stop()
{
    const std::optional<pid_t> recorded = readPid();
    // A recorded pid that is not this daemon's own child (for instance one launched
    // before a restart) is signalled only while it is still the installed sing-box.
    if (recorded && !(_child && _child->pid() == *recorded)) {
        if (std::optional<ProcessHandle> previous = ProcessHandle::adopt(*recorded, _paths.singboxPath))
            _terminate(*previous);
    }
    if (_child) {
        _terminate(*_child);
        if (!_child->reap())
            _ending.push_back(std::move(*_child));
        _child.reset();
    }
    ::unlink(_paths.pidPath.c_str());
    return "OK";
}

void Helper::_terminate(ProcessHandle& process) const
{
    if (process.hasEnded())
        return;
    process.signal(SIGTERM);
    if (!process.waitForEnd(_options.timings.terminateGrace))
        process.signal(SIGKILL);
}

bool Helper::isTunnelRunning()
{
    const std::optional<pid_t> recorded = readPid();
    if (!recorded)
        return false;
    if (_child && _child->pid() == *recorded)
        return !_child->hasEnded();
    return ProcessHandle::adopt(*recorded, _paths.singboxPath).has_value();
}

std::optional<pid_t> Helper::readPid() const
{
    const std::optional<std::string> content = readSmallFile(_paths.pidPath, 4096);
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
    replaceFileAtomically(_paths.pidPath, std::to_string(pid));
}

} // namespace morva::helper
