#pragma once

#include "services/delay/delay_document.h"

#include <QProcess>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace morva {

// One short-lived sing-box run as the user, for delay tests only: its document
// (one outbound per server and a clash API on loopback behind a fresh secret)
// lives in a private temporary folder (0700, the file 0600) that goes with the
// run. Destroying the run kills sing-box.
class SingboxDelayRun {
public:
    ~SingboxDelayRun();
    SingboxDelayRun(const SingboxDelayRun &) = delete;
    SingboxDelayRun &operator=(const SingboxDelayRun &) = delete;

    // Starts `singbox` with `outbounds` and waits until its clash API answers;
    // nothing when it could not start, ended, or did not answer within `startLimit`.
    static QCoro::Task<std::unique_ptr<SingboxDelayRun>> start(QString singbox, std::vector<TaggedOutbound> outbounds,
                                                               std::chrono::milliseconds startLimit);

    // sing-box's delay test of the server at `position`: a HEAD request to `url`
    // through its outbound, ended after `limit`. Nothing when it failed or timed out.
    QCoro::Task<std::optional<int>> delayOf(qsizetype position, QString url, std::chrono::milliseconds limit);

private:
    SingboxDelayRun() = default;
    QCoro::Task<bool> _waitUntilAnswering(std::chrono::milliseconds limit);

    QTemporaryDir m_folder;
    ClashApiAccess m_access;
    QProcess m_process;
};

} // namespace morva
