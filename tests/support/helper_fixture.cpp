/*
 * Runs a helper daemon inside the test process and talks to it over its Unix socket. A folder
 * supplies the paths, the running helper serves them on its own thread, and the request function
 * plays the client with plain blocking calls. The folder must outlive the daemon, because only its
 * paths are copied while its temporary directory goes away with it.
 */
#include "helper_fixture.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace morva::helper::test {

bool rootTestsRequired() { return qEnvironmentVariable("MORVA_REQUIRE_ROOT_TESTS") == QLatin1String("1"); }

HelperFolder::HelperFolder(bool withSingbox)
{
    const std::string root = m_dir.path().toStdString();
    // Readable by the unprivileged users that some tests connect as.
    ::chmod(root.c_str(), 0755);
    m_paths = {root + "/helper.sock", root, root + "/active.json", root + "/sing-box", root + "/singbox.pid"};
    if (withSingbox) {
        QFile::copy(QStringLiteral(FAKE_SINGBOX_PATH), QString::fromStdString(m_paths.singboxPath));
        ::chmod(m_paths.singboxPath.c_str(), 0755);
    }
}

QString HelperFolder::logPath() const { return m_dir.path() + QStringLiteral("/fake-singbox.log"); }

QByteArray HelperFolder::fakeLog() const
{
    // A log that was never written reads as empty, the same as one with no lines.
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

HelperTimings RunningHelper::fastTimings()
{
    HelperTimings timings;
    timings.terminateGrace = std::chrono::milliseconds(300);
    timings.socketRetryDelay = std::chrono::milliseconds(50);
    timings.socketAttempts = 30;
    timings.connectionDeadline = std::chrono::milliseconds(300);
    return timings;
}

HelperOptions testOptions(HelperTimings timings)
{
    HelperOptions options;
    options.timings = std::move(timings);
    // The user is read once, here, so a thread that switches user later does not change the
    // answer.
    const uid_t self = ::geteuid();
    options.consoleUser = [self]() -> std::optional<uid_t> { return self; };
    options.installOwner = self;
    options.log = [](std::string_view) {};
    // Never the machine's own firewall: tests that look at the kill switch read
    // what the daemon asked for from killSwitchCalls().
    options.killSwitch = [](bool) { return true; };
    return options;
}

uid_t ordinaryUser()
{
    constexpr uid_t kNobody = 65534;
    return ::geteuid() == 0 ? kNobody : ::geteuid();
}

void runAsOrdinaryUser(const std::function<void()>& work)
{
    // Joined before returning, so work may capture the caller's locals by reference; an exception
    // leaving it would end the process.
    std::thread worker([&] {
        // The raw system call changes this thread only, unlike setresuid(3), which
        // changes every thread of the process.
        if (::geteuid() == 0) {
            const uid_t user = ordinaryUser();
            // All three ids change, so the thread cannot become root again; it ends after this one
            // piece of work.
            if (::syscall(SYS_setresuid, user, user, user) != 0)
                return;
        }
        work();
    });
    worker.join();
}

RunningHelper::RunningHelper(const HelperFolder& folder, HelperTimings timings) : m_paths(folder.paths())
{
    HelperOptions options = testOptions(std::move(timings));
    // The callbacks share ownership of their state instead of pointing into this object. The
    // console user is read at each call, so setConsoleUser() takes effect from the daemon's next
    // query.
    options.consoleUser = [uid = m_consoleUid]() -> std::optional<uid_t> {
        const int value = uid->load();
        if (value < 0)
            return std::nullopt;
        return static_cast<uid_t>(value);
    };
    options.killSwitch = [calls = m_killSwitchCalls](bool on) {
        const std::lock_guard lock(calls->mutex);
        calls->values.push_back(on);
        return calls->succeed;
    };
    m_helper = std::make_unique<Helper>(m_paths, std::move(options));
    m_listenFd = m_helper->makeSocket();
    // Started last, since the thread uses the helper and the listening descriptor as soon as it
    // runs.
    m_thread = std::thread([this] { m_helper->serve(m_listenFd, &m_stop); });
}

RunningHelper::~RunningHelper() { shutDownAndStopTunnel(); }

std::vector<bool> RunningHelper::killSwitchCalls() const
{
    const std::lock_guard lock(m_killSwitchCalls->mutex);
    return m_killSwitchCalls->values;
}

void RunningHelper::setKillSwitchSucceeds(bool succeed)
{
    const std::lock_guard lock(m_killSwitchCalls->mutex);
    m_killSwitchCalls->succeed = succeed;
}

void RunningHelper::shutDown()
{
    // A second call returns here, so the descriptor is closed only once. The join comes before the
    // close because the serving thread uses that descriptor until it ends.
    if (!m_thread.joinable())
        return;
    m_stop = true;
    m_thread.join();
    ::close(m_listenFd);
}

void RunningHelper::shutDownAndStopTunnel()
{
    // Read before shutDown(), whose join makes the thread unjoinable. After an earlier shutDown()
    // this is false, and a sing-box left running stays so even when the destructor comes here.
    const bool wasRunning = m_thread.joinable();
    shutDown();
    if (wasRunning && m_helper)
        m_helper->stop();
    m_helper.reset();
}

QByteArray sendRequest(const std::string& socketPath, const QByteArray& bytes, bool closeSending, int timeoutMs)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds; the zeroed address supplies the
    // terminator.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return QByteArrayLiteral("<connect failed>");
    }
    qsizetype offset = 0;
    while (offset < bytes.size()) {
        // A send may take only part: with 10 bytes and 4 accepted, the next round offers the
        // remaining 6. MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE
        // that would kill the test.
        const ssize_t sent = ::send(fd, bytes.constData() + offset, bytes.size() - offset, MSG_NOSIGNAL);
        // A failed send still goes on to reading, as the daemon may have replied before taking the
        // whole request.
        if (sent <= 0)
            break;
        offset += sent;
    }
    if (closeSending)
        ::shutdown(fd, SHUT_WR);

    QByteArray reply;
    // One deadline covers the whole reply: with 300 ms allowed and a first piece after 200, the
    // next wait is at most 100.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{fd, POLLIN, 0};
        // The check for time left comes first because poll() takes a negative timeout as waiting
        // forever.
        if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[4096];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        reply.append(buffer, got);
    }
    ::close(fd);
    return reply;
}

QByteArray startRequest(const QByteArray& payload)
{
    // The length counts payload bytes only, so "{}" becomes "START 2", a line feed and "{}".
    return "START " + QByteArray::number(payload.size()) + "\n" + payload;
}

int countOpenDescriptors()
{
    DIR* dir = ::opendir("/proc/self/fd");
    int count = 0;
    while (const dirent* entry = ::readdir(dir)) {
        // Skips "." and "..". The descriptor of the open directory itself is counted, equally in
        // every call.
        if (entry->d_name[0] != '.')
            ++count;
    }
    ::closedir(dir);
    return count;
}

} // namespace morva::helper::test
