#pragma once

#include "services/delay/delay_document.h"

#include <QByteArray>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace morva {

struct ClashApiReply {
    int status = 0;
    QByteArray body;
};

// The status and body of a complete HTTP/1.x answer; nothing for anything else.
std::optional<ClashApiReply> parseClashApiReply(const QByteArray &answer);

// One GET of `target` on the clash API, with its secret; nothing when it does
// not answer within `limit` or not in HTTP.
QCoro::Task<std::optional<ClashApiReply>> clashApiGet(ClashApiAccess access, QByteArray target,
                                                      std::chrono::milliseconds limit);

// The answer to sing-box's per-outbound delay test: the delay for 200 with a
// positive "delay"; nothing for 503 (the request failed) and 504 (it did not
// end within the limit), and for anything else.
std::optional<int> delayFromReply(const ClashApiReply &reply);

// The request target of the delay test of the outbound tagged `tag`: a HEAD
// request to `url` through it, ended by sing-box after `limit`.
QByteArray delayTestTarget(const QString &tag, const QString &url, std::chrono::milliseconds limit);

} // namespace morva
