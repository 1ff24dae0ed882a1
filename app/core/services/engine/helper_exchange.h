#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QString>
#include <qcoro/qcorotask.h>

namespace morva {

// The connection of one request to the helper daemon: a non-blocking
// Unix-domain stream socket whose steps are awaited on the event loop, every
// wait bounded by the request's one deadline. The descriptor is closed when
// the object goes, whichever way the request ended.
//
// Why not QLocalSocket (which QCoro awaits directly): when a write fails
// because the peer has closed, QLocalSocket closes its descriptor and drops
// what the peer sent before closing. The daemon does exactly that to a peer it
// refuses: it writes "ERR unauthorized" before reading anything and closes, so
// a client still writing would lose the refusal. Here the answer stays
// readable after a failed write.
// Passes a socket notifier's activation on as a signal without arguments.
// Awaiting QSocketNotifier::activated itself would hand its private-signal
// tag through QCoro as a null reference.
class SocketReady : public QObject {
    Q_OBJECT

signals:
    void ready();
};

class HelperExchange {
public:
    enum class End {
        done,     // the step finished; for an answer: the daemon closed its side
        failed,   // the system refused the step
        timedOut, // the deadline passed first
    };

    struct Answer {
        QByteArray bytes;
        End end = End::done;
    };

    explicit HelperExchange(QDeadlineTimer deadline);
    ~HelperExchange();
    HelperExchange(const HelperExchange &) = delete;
    HelperExchange &operator=(const HelperExchange &) = delete;

    // Failed when no socket address can be formed from the path or nothing
    // accepts connections there. A listen queue that stays full until the
    // deadline counts as failed too: the daemon was never reached.
    QCoro::Task<bool> connectTo(QString socketPath);
    QCoro::Task<End> writeAll(QByteArray bytes);
    // Everything the daemon sends until it closes its side.
    QCoro::Task<Answer> readToEnd();

private:
    // True once the socket is ready for `type`, false when the deadline passed first.
    QCoro::Task<bool> _waitUntilReady(QSocketNotifier::Type type);

    QDeadlineTimer m_deadline;
    int m_fd = -1;
};

} // namespace morva
