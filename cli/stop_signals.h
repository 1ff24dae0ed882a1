#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace morva::cli {

// SIGINT and SIGTERM as a signal on the event loop, for a command that runs
// until it is told to end. The handlers only write a byte to a pipe; the pipe
// and the handlers go with the object. One at a time per process.
class StopSignals : public QObject {
    Q_OBJECT

public:
    StopSignals();
    ~StopSignals() override;
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

signals:
    void requested();

private:
    int m_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace morva::cli
