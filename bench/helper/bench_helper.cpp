// Usage: bench_helper [path to a stand-in sing-box]
#include "helper.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace morva::helper;
using BenchClock = std::chrono::steady_clock;

namespace {

// Longest wait for one reply, and for a started sing-box to be reported running. A
// bench that goes past either stops with an error rather than hanging.
constexpr std::chrono::seconds kReplyLimit{10};
constexpr std::chrono::seconds kRunningLimit{10};

// The daemon's reply, or an empty text when it could not be reached or did not
// answer within kReplyLimit.
std::string request(const std::string &socketPath, const std::string &bytes)
{
    // One connection serves one request. SOCK_CLOEXEC keeps the descriptor out of any program this
    // process starts.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    // The limit holds for each blocking send or receive on its own, not for the whole exchange.
    const timeval limit{static_cast<time_t>(kReplyLimit.count()), 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed and the last byte is never written, so the path stays terminated; a
    // longer one would be cut.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    std::string reply;
    // MSG_NOSIGNAL turns a closed peer into a failed send instead of a SIGPIPE that would end the
    // bench.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
        && ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size())) {
        char buffer[256];
        ssize_t got = 0;
        // The reply ends when the daemon closes its side. A timeout or an error ends the loop as
        // well, and whatever arrived before it is returned, so callers compare the whole text.
        while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            reply.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return reply;
}

double millisecondsSince(BenchClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

// Needs at least one value. For an even count it takes the upper of the two middle values: of 200
// samples, the 101st smallest.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    return 1;
}

// Returns an exit status, as measureStarts does: 0, or 1 at the first wrong reply. Requests run
// one after another, so the rate is that of a single client.
int measurePings(const HelperPaths &paths)
{
    constexpr int pings = 20'000;
    const auto pingStart = BenchClock::now();
    for (int i = 0; i < pings; ++i) {
        if (request(paths.socketPath, "PING\n") != "PONG\n")
            return fail("unexpected or missing PING reply");
    }
    const double pingMs = millisecondsSince(pingStart);
    std::printf("PING round trips (fresh connection each): %d in %.0f ms = %.0f per second\n", pings, pingMs,
                pings * 1000.0 / pingMs);
    return 0;
}

int measureStarts(const HelperPaths &paths)
{
    const std::string payload
        = R"({"type":"vless","tag":"proxy","server":"bench.example","server_port":443,"uuid":"u"})";
    // The header gives the payload's length in bytes, here "START 84", and the JSON follows
    // straight after the newline.
    const std::string start = "START " + std::to_string(payload.size()) + "\n" + payload;
    constexpr int rounds = 200;
    std::vector<double> startToRunning;
    for (int i = 0; i < rounds; ++i) {
        const auto began = BenchClock::now();
        if (request(paths.socketPath, start) != "OK\n")
            return fail("START failed");
        // Polls without a pause, so a sample is only as fine as one STATUS round trip. The time
        // includes the START request itself, as the clock began before it.
        while (request(paths.socketPath, "STATUS\n") != "RUNNING\n") {
            if (BenchClock::now() - began > kRunningLimit)
                return fail("sing-box was not reported running within the time limit");
        }
        startToRunning.push_back(millisecondsSince(began));
    }
    std::printf("START to RUNNING (stopping the previous stand-in first): median %.2f ms, max %.2f ms over %d\n",
                median(startToRunning), *std::max_element(startToRunning.begin(), startToRunning.end()), rounds);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::string singbox = argc > 1 ? argv[1] : "";
#ifdef FAKE_SINGBOX_PATH
    if (singbox.empty())
        singbox = FAKE_SINGBOX_PATH;
#endif
    // mkdtemp writes the final name into this array, so it must be writable. The short path also
    // keeps the socket's name well within sun_path.
    char folderTemplate[] = "/tmp/bench-helper-XXXXXX";
    if (!::mkdtemp(folderTemplate))
        return fail("cannot create a scratch folder");
    const std::string root = folderTemplate;
    const HelperPaths paths{root + "/helper.sock", root, root + "/active.json", root + "/sing-box",
                            root + "/singbox.pid"};

    HelperOptions options;
    options.log = [](std::string_view) {};
    Helper helper(paths, options);
    // Made on this thread before the server starts, so main holds the descriptor and can close it
    // after the join.
    const int listenFd = helper.makeSocket();
    std::atomic<bool> stop{false};
    std::thread server([&] { helper.serve(listenFd, &stop); });

    int status = measurePings(paths);
    if (status == 0 && !singbox.empty() && std::filesystem::copy_file(singbox, paths.singboxPath)) {
        ::chmod(paths.singboxPath.c_str(), 0755);
        status = measureStarts(paths);
        request(paths.socketPath, "STOP\n");
    } else if (status == 0) {
        std::printf("START to RUNNING: skipped (no stand-in sing-box given)\n");
    }

    // Order matters: the thread uses the stop flag, the helper and the descriptor, so it must be
    // joined before the descriptor is closed and the folder removed.
    stop = true;
    server.join();
    ::close(listenFd);
    std::filesystem::remove_all(root);
    return status;
}
