/*
 * Carries SIGINT and SIGTERM from signal handlers to the Qt event loop. The handler writes one
 * byte to a pipe, the notifier wakes on its read end, and the lambda empties it before emitting
 * requested().
 */
#include "stop_signals.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace morva::cli {

namespace {

volatile std::sig_atomic_t g_writeEnd = -1;

void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(g_writeEnd, &byte, 1);
}

} // namespace

StopSignals::StopSignals()
{
    if (::pipe(m_pipe) != 0)
        return;
    // Non-blocking ends let the drain loop stop at an empty pipe and keep a full one from hanging
    // the handler.
    for (const int fd : m_pipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    g_writeEnd = m_pipe[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(m_pipe[0], bytes, sizeof bytes) > 0) { }
        emit requested();
    });
    struct sigaction action { };
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

StopSignals::~StopSignals()
{
    // Handlers go first, so none can write to a closed descriptor.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    g_writeEnd = -1;
    m_notifier.reset();
    for (const int fd : m_pipe) {
        if (fd >= 0)
            ::close(fd);
    }
}

} // namespace morva::cli
