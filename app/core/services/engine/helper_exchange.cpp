#include "services/engine/helper_exchange.h"

#include <QFile>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace morva {

namespace {

// The system does not announce room in a full listen queue; look again this often.
constexpr std::chrono::milliseconds kConnectRetryGap{20};
constexpr std::size_t kReadChunk = 8192;

#ifdef __APPLE__
constexpr int kSendFlags = 0; // SO_NOSIGPIPE is set on the socket instead
#else
constexpr int kSendFlags = MSG_NOSIGNAL;
#endif

// Non-blocking, close-on-exec, and a write to a closed peer fails instead of raising SIGPIPE.
int openStreamSocket()
{
#ifdef __APPLE__
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0
        || ::setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
#else
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
#endif
}

bool isWouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

HelperExchange::HelperExchange(QDeadlineTimer deadline) : m_deadline(deadline) { }

HelperExchange::~HelperExchange()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QCoro::Task<bool> HelperExchange::connectTo(QString socketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    if (path.isEmpty() || path.contains('\0') || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        co_return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));

    m_fd = openStreamSocket();
    if (m_fd < 0)
        co_return false;
    for (;;) {
        if (::connect(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            co_return true;
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error == EINPROGRESS) {
            if (!co_await _waitUntilReady(QSocketNotifier::Write))
                co_return false;
            int result = 0;
            socklen_t size = sizeof result;
            co_return ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &result, &size) == 0 && result == 0;
        }
        // Linux: the daemon's listen queue is full while it serves someone else.
        if (!isWouldBlock(error) || m_deadline.hasExpired())
            co_return false;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_deadline.remainingTimeAsDuration());
        co_await QCoro::sleepFor(std::min(kConnectRetryGap, left));
    }
}

QCoro::Task<HelperExchange::End> HelperExchange::writeAll(QByteArray bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t sent
            = ::send(m_fd, bytes.constData() + written, static_cast<std::size_t>(bytes.size() - written), kSendFlags);
        if (sent > 0) {
            written += sent;
            continue;
        }
        const int error = sent < 0 ? errno : EIO;
        if (error == EINTR)
            continue;
        if (!isWouldBlock(error))
            co_return End::failed;
        if (!co_await _waitUntilReady(QSocketNotifier::Write))
            co_return End::timedOut;
    }
    co_return End::done;
}

QCoro::Task<HelperExchange::Answer> HelperExchange::readToEnd()
{
    Answer answer;
    std::array<char, kReadChunk> chunk{};
    for (;;) {
        const ssize_t got = ::recv(m_fd, chunk.data(), chunk.size(), 0);
        if (got > 0) {
            answer.bytes.append(chunk.data(), got);
            continue;
        }
        if (got == 0) {
            answer.end = End::done;
            co_return answer;
        }
        const int error = errno;
        if (error == EINTR)
            continue;
        if (isWouldBlock(error)) {
            if (co_await _waitUntilReady(QSocketNotifier::Read))
                continue;
            answer.end = End::timedOut;
            co_return answer;
        }
        // A daemon that answers before it has read all of the request (a
        // refusal, a bad length) closes with bytes of ours unread, which Linux
        // reports as a reset after the answer. The answer is complete then.
        answer.end = error == ECONNRESET && !answer.bytes.isEmpty() ? End::done : End::failed;
        co_return answer;
    }
}

QCoro::Task<bool> HelperExchange::_waitUntilReady(QSocketNotifier::Type type)
{
    // The wait may end inside the notifier's own signal: it is disabled at
    // once and deleted from the event loop.
    const auto retire = [](QSocketNotifier *notifier) {
        notifier->setEnabled(false);
        notifier->deleteLater();
    };
    const std::unique_ptr<QSocketNotifier, decltype(retire)> notifier(new QSocketNotifier(m_fd, type), retire);
    SocketReady relay;
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &relay, [&relay] { emit relay.ready(); });
    while (!m_deadline.hasExpired()) {
        // The timer of one wait may fire a little early; the deadline decides.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_deadline.remainingTimeAsDuration());
        if (co_await qCoro(&relay, &SocketReady::ready, left))
            co_return true;
    }
    co_return false;
}

} // namespace morva
