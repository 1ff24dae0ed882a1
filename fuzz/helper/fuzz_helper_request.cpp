// Feeds one client's bytes to Helper::handle over a socket pair and checks that the
// daemon answers with exactly one line. No sing-box is installed in the scratch folder,
// so an accepted START ends at "ERR singbox_missing".
#include "helper.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

using namespace morva::helper;

namespace {

// The daemon's scratch folder, removed when the process ends.
std::string &scratchFolder()
{
    static std::string folder;
    return folder;
}

void removeScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(scratchFolder(), ignored);
}

Helper &fuzzedHelper()
{
    static Helper *helper = [] {
        char folderTemplate[] = "/tmp/fuzz-helper-XXXXXX";
        if (!::mkdtemp(folderTemplate))
            std::abort();
        const std::string root = folderTemplate;
        scratchFolder() = root;
        std::atexit(removeScratchFolder);
        HelperPaths paths{root + "/helper.sock", root, root + "/active.json", root + "/sing-box",
                          root + "/singbox.pid"};
        HelperOptions options;
        options.timings.connectionDeadline = std::chrono::milliseconds(20);
        options.timings.terminateGrace = std::chrono::milliseconds(20);
        const uid_t self = ::getuid();
        options.consoleUser = [self]() -> std::optional<uid_t> { return self; };
        return new Helper(paths, options);
    }();
    return *helper;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 100'000) // stays within the socket buffer, so one write delivers it all
        return 0;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        std::abort();
    int bufferSize = 1 << 20;
    ::setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &bufferSize, sizeof bufferSize);
    std::size_t offset = 0;
    while (offset < size) {
        const ssize_t sent = ::send(pair[0], data + offset, size - offset, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent <= 0)
            break;
        offset += static_cast<std::size_t>(sent);
    }
    ::shutdown(pair[0], SHUT_WR);

    fuzzedHelper().handle(pair[1]);
    ::close(pair[1]);

    std::string reply;
    char buffer[256];
    ssize_t got = 0;
    while ((got = ::recv(pair[0], buffer, sizeof buffer, 0)) > 0)
        reply.append(buffer, static_cast<std::size_t>(got));
    ::close(pair[0]);
    // Exactly one line comes back, whatever was sent.
    if (reply.empty() || reply.back() != '\n' || reply.find('\n') != reply.size() - 1)
        std::abort();
    return 0;
}
