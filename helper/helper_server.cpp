/*
 * Runs the daemon's socket side: it opens the listening socket, then takes one connection at a
 * time, authorises the peer, reads a command line and, for START, a payload, and sends a reply.
 * The same loop collects ended sing-box processes between connections, so requests and collection
 * never touch m_child and m_ending at the same time. Line and payload share one deadline, while
 * the reply gets a fresh one.
 */
#include "helper.h"

#include "constants.h"
#include "peer_auth.h"
#include "request.h"
#include "text.h"
#include "unique_fd.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace morva::helper {

namespace {

// Every descriptor is close-on-exec so that sing-box inherits none of them.
int openListeningSocket()
{
#ifdef __APPLE__
    // socket() on macOS takes no close-on-exec or non-blocking flag, so both are set afterwards.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd >= 0) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    return fd;
#else
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
#endif
}

int acceptConnection(int listenFd)
{
#ifdef __APPLE__
    const int fd = ::accept(listenFd, nullptr, nullptr);
    if (fd >= 0)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
#else
    return ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
#endif
}

} // namespace

Helper::Helper(HelperPaths paths, HelperOptions options) : m_paths(std::move(paths)), m_options(std::move(options))
{
    // Empty callbacks are filled in here, so that later calls need no check; calling an empty
    // std::function would throw.
    if (!m_options.log) {
        m_options.log = [](std::string_view line) {
            std::string text(line);
            // The line feed is joined to the text so that both go out in a single write.
            text.push_back('\n');
            [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
        };
    }
    if (!m_options.timings.pause)
        m_options.timings.pause = [](std::chrono::milliseconds delay) { std::this_thread::sleep_for(delay); };
}

Deadline Helper::_connectionDeadline() const
{
    return Deadline(m_options.timings.now, m_options.timings.connectionDeadline);
}

void Helper::run()
{
    std::error_code ignored;
    std::filesystem::create_directories(m_paths.supportDir, ignored);
    ::signal(SIGPIPE, SIG_IGN);
    // Comes before the socket exists, so the remembered choice is applied before a client can
    // connect.
    restoreKillSwitch();
    const int listenFd = makeSocket();
    serve(listenFd, nullptr);
    std::_Exit(0); // serve() without a stop flag does not return
}

int Helper::makeSocket()
{
    // Each attempt starts afresh: UniqueFd closes the failed socket on continue, and the old
    // socket file is unlinked because bind refuses a path that already exists.
    for (int attempt = 0; attempt < m_options.timings.socketAttempts; ++attempt) {
        if (attempt > 0)
            m_options.timings.pause(m_options.timings.socketRetryDelay);
        ::unlink(m_paths.socketPath.c_str());

        UniqueFd fd(openListeningSocket());
        if (!fd.valid())
            continue;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address is zeroed, so copying at most one byte less than sun_path holds leaves a
        // terminating null; on Linux that is 107 of 108 bytes.
        const std::size_t length = std::min(m_paths.socketPath.size(), sizeof address.sun_path - 1);
        std::memcpy(address.sun_path, m_paths.socketPath.data(), length);
        if (::bind(fd.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
            continue;
        // Anyone may connect; each connection is authorised on its own.
        ::chmod(m_paths.socketPath.c_str(), 0666);
        if (::listen(fd.get(), 8) != 0)
            continue;
        // Attempts count from 0, so success at the first try logs "attempt 0".
        m_options.log("morva-vpn-helper: listening (attempt " + std::to_string(attempt) + ")");
        // Ownership passes to the caller; without release the destructor would close the listening
        // socket on return.
        return fd.release();
    }
    std::_Exit(1);
}

void Helper::serve(int listenFd, const std::atomic<bool> *stopRequested)
{
    // Without a stop flag nothing needs waking up, so the wait has no time limit.
    const int pollTimeout = stopRequested ? 20 : -1;
    std::vector<pollfd> watched;
    while (!(stopRequested && stopRequested->load())) {
        // Collected before the list is rebuilt, so that a process already reaped is no longer
        // polled.
        _collectEndedChildren();
        // The listening socket must stay at index 0, which the test after poll relies on. The
        // process descriptors are there only to end the wait; the next round does the collecting.
        watched.assign(1, pollfd{listenFd, POLLIN, 0});
        if (m_child)
            watched.push_back({m_child->endedFd(), POLLIN, 0});
        for (const ProcessHandle &process : m_ending)
            watched.push_back({process.endedFd(), POLLIN, 0});

        if (::poll(watched.data(), watched.size(), pollTimeout) <= 0 || (watched[0].revents & POLLIN) == 0)
            continue;
        UniqueFd connection(acceptConnection(listenFd));
        if (!connection.valid())
            continue;
        try {
            handle(connection.get());
        } catch (const std::exception &) {
            // Only allocation can throw here; the connection is dropped without reply.
        }
    }
}

void Helper::_collectEndedChildren()
{
    // A process whose reap fails is kept and tried again in the next round.
    if (m_child && m_child->hasEnded() && m_child->reap())
        m_child.reset();
    std::erase_if(m_ending, [](ProcessHandle &process) { return process.hasEnded() && process.reap(); });
}

void Helper::handle(int fd)
{
    // A refused peer gets its answer before a single byte of its request is read.
    if (!isPeerAuthorized(fd, m_options.consoleUser)) {
        _reply(fd, "ERR unauthorized");
        return;
    }
    // Started once for the whole request: with the default 2000 ms, a line that takes 1500 ms
    // leaves 500 ms for the payload.
    const Deadline deadline = _connectionDeadline();
    const std::optional<std::string> line = readLine(fd, deadline);
    if (!line) {
        _reply(fd, "ERR no_command");
        return;
    }

    const RequestLine request = parseRequestLine(*line);
    switch (request.verb) {
    case Verb::Ping: _reply(fd, "PONG"); return;
    case Verb::Status: _reply(fd, isTunnelRunning() ? "RUNNING" : "STOPPED"); return;
    case Verb::Stop: {
        // Taken away before the answer, so that the client's next connection is free.
        const std::string reply = stop();
        setKillSwitch(false);
        _reply(fd, reply);
        return;
    }
    case Verb::KillSwitch: {
        // A missing argument becomes an empty text and is refused like any word other than ON and
        // OFF.
        const std::string_view argument = request.argument ? trimWhitespace(*request.argument) : std::string_view();
        if (argument != "ON" && argument != "OFF") {
            _reply(fd, "ERR bad_argument");
            return;
        }
        _reply(fd, setKillSwitch(argument == "ON"));
        return;
    }
    case Verb::Traffic: _reply(fd, traffic()); return;
    case Verb::Probe: _reply(fd, probe()); return;
    case Verb::Start: {
        const std::optional<std::int64_t> length = parseStartLength(request.argument);
        if (!length) {
            _reply(fd, "ERR bad_length");
            return;
        }
        const std::optional<std::string> payload = readExactly(fd, *length, deadline);
        if (!payload) {
            _reply(fd, "ERR short_read");
            return;
        }
        _reply(fd, start(*payload));
        return;
    }
    case Verb::Unknown: _reply(fd, "ERR unknown_verb"); return;
    }
}

std::optional<std::string> Helper::readLine(int fd, const Deadline &deadline)
{
    std::string line;
    bool sawLineFeed = false;
    // One byte per read, so that nothing after the line feed leaves the socket.
    while (line.size() < kMaxLineBytes) {
        char byte = 0;
        if (readBefore(fd, &byte, 1, deadline) != 1)
            break;
        if (byte == '\n') {
            sawLineFeed = true;
            break;
        }
        line.push_back(byte);
    }
    // Bytes that arrived before the stream ended, time ran out or the size limit was reached still
    // count as a line, so "STOP" without a line feed is accepted. A lone line feed gives an empty
    // line; no bytes at all give nothing.
    if ((line.empty() && !sawLineFeed) || !isValidUtf8(line))
        return std::nullopt;
    return line;
}

std::optional<std::string> Helper::readExactly(int fd, std::int64_t count, const Deadline &deadline)
{
    if (count < 0)
        return std::nullopt;
    const auto total = static_cast<std::size_t>(count);
    std::string payload;
    payload.reserve(total);
    char chunk[kReadChunkBytes];
    while (payload.size() < total) {
        // Asks for no more than is still missing, so later bytes stay in the socket: a payload of
        // 10000 bytes takes at most 8192 first, then the rest.
        const std::size_t wanted = std::min(sizeof chunk, total - payload.size());
        const ssize_t got = readBefore(fd, chunk, wanted, deadline);
        // An early end, an error or a passed deadline discards what was read; callers get the full
        // count or nothing.
        if (got <= 0)
            return std::nullopt;
        payload.append(chunk, static_cast<std::size_t>(got));
    }
    if (!isValidUtf8(payload))
        return std::nullopt;
    return payload;
}

void Helper::_reply(int fd, std::string_view text) const
{
    std::string line(text);
    line.push_back('\n');
    // A peer that has gone or does not read is simply left behind.
    writeAllBefore(fd, line, _connectionDeadline());
}

} // namespace morva::helper
