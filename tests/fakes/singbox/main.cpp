// Stand-in for sing-box. Usage: fake-singbox run -c <config>
//
// Reads the configuration once and ends with status 1 unless it has the daemon's
// document shape. Otherwise it appends "start <pid> sockets=<inherited sockets|none>" to
// fake-singbox.log beside the configuration and waits for SIGTERM, after
// which it appends "term <pid> config-unchanged=<0|1>" and ends. The server name of the
// outbound picks a behaviour: "ignore-term" ignores SIGTERM, "exit-now" ends at once.
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void appendLog(const std::string& logPath, const std::string& line)
{
    const int fd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t ignored = ::write(fd, text.data(), text.size());
    ::close(fd);
}

// Inherited sockets beyond 0, 1 and 2, as "fd:target" items.
std::string inheritedSockets()
{
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr)
        return "?";
    std::string sockets;
    while (const dirent* entry = ::readdir(dir)) {
        const int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] == '.' || fd <= 2 || fd == ::dirfd(dir))
            continue;
        char target[256] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        if (::readlink(link.c_str(), target, sizeof target - 1) > 0 && std::strncmp(target, "socket:", 7) == 0)
            sockets += (sockets.empty() ? "" : ",") + std::string(entry->d_name) + ":" + target;
    }
    ::closedir(dir);
    return sockets.empty() ? "none" : sockets;
}

bool hasDocumentShape(const nlohmann::json& doc)
{
    if (!doc.is_object() || doc.size() != 6)
        return false;
    for (const char* key : {"log", "dns", "inbounds", "outbounds", "route", "experimental"})
        if (!doc.contains(key))
            return false;
    const auto& outbounds = doc["outbounds"];
    return outbounds.is_array() && outbounds.size() == 2 && outbounds[0].value("tag", "") == "proxy"
        && outbounds[1] == nlohmann::json{{"type", "direct"}, {"tag", "direct"}}
        && doc["inbounds"].is_array() && doc["inbounds"].size() == 1
        && doc["inbounds"][0].value("type", "") == "tun";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || std::strcmp(argv[1], "run") != 0 || std::strcmp(argv[2], "-c") != 0)
        return 2;
    const std::string configPath = argv[3];
    const std::string logPath = configPath.substr(0, configPath.rfind('/') + 1) + "fake-singbox.log";

    const std::string original = readFile(configPath);
    const nlohmann::json doc = nlohmann::json::parse(original, nullptr, false);
    if (doc.is_discarded() || !hasDocumentShape(doc))
        return 1;
    const std::string server = doc["outbounds"][0].value("server", "");
    const std::string pid = std::to_string(::getpid());

    // Signals are arranged before the start line, which tests wait for.
    sigset_t terminate;
    sigemptyset(&terminate);
    sigaddset(&terminate, SIGTERM);
    if (server == "ignore-term")
        std::signal(SIGTERM, SIG_IGN);
    else
        sigprocmask(SIG_BLOCK, &terminate, nullptr);
    appendLog(logPath, "start " + pid + " sockets=" + inheritedSockets());
    if (server == "exit-now")
        return 0;
    if (server == "ignore-term") {
        for (;;)
            ::pause();
    }

    int received = 0;
    sigwait(&terminate, &received);
    const bool unchanged = readFile(configPath) == original;
    appendLog(logPath, "term " + pid + " config-unchanged=" + (unchanged ? "1" : "0"));
    return 0;
}
