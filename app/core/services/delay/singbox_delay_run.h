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
// run. Destroying the run kills sing-box; on Linux sing-box also dies with the
// thread that started it, so a program that ends mid-measurement leaves none.
class SingboxDelayRun {
public:
    ~SingboxDelayRun();
    SingboxDelayRun(const SingboxDelayRun &) = delete;
    SingboxDelayRun &operator=(const SingboxDelayRun &) = delete;

    // Writes the document and starts `singbox` with it; nothing when the
    // document could not be written.
    static std::unique_ptr<SingboxDelayRun> launch(const QString &singbox,
                                                   const std::vector<TaggedOutbound> &outbounds);

    // Whether sing-box started and its clash API answers within `limit`.
    QCoro::Task<bool> waitUntilAnswering(std::chrono::milliseconds limit);

    // Kills sing-box and removes the folder now; the destructor does both too.
    void end();

    // sing-box's delay test of the server at `position`: a HEAD request to `url`
    // through its outbound, ended after `limit`. Nothing when it failed or timed out.
    QCoro::Task<std::optional<int>> delayOf(qsizetype position, QString url, std::chrono::milliseconds limit);

private:
    SingboxDelayRun() = default;

    QTemporaryDir m_folder;
    ClashApiAccess m_access;
    QProcess m_process;
};

} // namespace morva
