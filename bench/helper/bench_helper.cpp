// Usage: bench_helper [path to a stand-in sing-box]
#include "helper.h"

#include <sys/socket.h>
#include <sys/stat.h>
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

std::string request(const std::string& socketPath, const std::string& bytes)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    std::string reply;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
        && ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size())) {
        char buffer[256];
        ssize_t got = 0;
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    std::string singbox = argc > 1 ? argv[1] : "";
#ifdef FAKE_SINGBOX_PATH
    if (singbox.empty())
        singbox = FAKE_SINGBOX_PATH;
#endif
    char folderTemplate[] = "/tmp/bench-helper-XXXXXX";
    const std::string root = ::mkdtemp(folderTemplate);
    const HelperPaths paths{root + "/helper.sock", root, root + "/active.json", root + "/sing-box", root + "/singbox.pid"};

    HelperOptions options;
    options.log = [](std::string_view) {};
    Helper helper(paths, options);
    const int listenFd = helper.makeSocket();
    std::atomic<bool> stop{false};
    std::thread server([&] { helper.serve(listenFd, &stop); });

    constexpr int pings = 20'000;
    const auto pingStart = BenchClock::now();
    for (int i = 0; i < pings; ++i) {
        if (request(paths.socketPath, "PING\n") != "PONG\n") {
            std::fprintf(stderr, "unexpected PING reply\n");
            return 1;
        }
    }
    const double pingMs = millisecondsSince(pingStart);
    std::printf("PING round trips (fresh connection each): %d in %.0f ms = %.0f per second\n", pings, pingMs,
                pings * 1000.0 / pingMs);

    if (!singbox.empty() && std::filesystem::copy_file(singbox, paths.singboxPath)) {
        ::chmod(paths.singboxPath.c_str(), 0755);
        const std::string payload = R"({"type":"vless","tag":"proxy","server":"bench.example","server_port":443,"uuid":"u"})";
        const std::string start = "START " + std::to_string(payload.size()) + "\n" + payload;
        constexpr int rounds = 200;
        std::vector<double> startToRunning;
        for (int i = 0; i < rounds; ++i) {
            const auto began = BenchClock::now();
            if (request(paths.socketPath, start) != "OK\n") {
                std::fprintf(stderr, "START failed\n");
                return 1;
            }
            while (request(paths.socketPath, "STATUS\n") != "RUNNING\n") {
            }
            startToRunning.push_back(millisecondsSince(began));
        }
        std::printf("START to RUNNING (stopping the previous stand-in first): median %.2f ms, max %.2f ms over %d\n",
                    median(startToRunning), *std::max_element(startToRunning.begin(), startToRunning.end()), rounds);
        request(paths.socketPath, "STOP\n");
    } else {
        std::printf("START to RUNNING: skipped (no stand-in sing-box given)\n");
    }

    stop = true;
    server.join();
    ::close(listenFd);
    std::filesystem::remove_all(root);
    return 0;
}
