#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QString>

#include <chrono>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

namespace morva {

// The request got no whole HTTP answer: a connection failure, a transfer that
// broke off after the status line, a body over the size limit, the time limit,
// a bad address.
class NetworkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HttpReply {
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers; // as received
    QByteArray body;

    // The value of the first header of that name (names compare case-insensitively).
    std::optional<QByteArray> header(QByteArrayView name) const;
};

struct HttpLimits {
    std::chrono::milliseconds time; // for the whole exchange, body included
    qint64 bodyBytes = 0;           // the largest body accepted
};

// Sends one request and waits for the whole reply within the limits. Any HTTP
// status with its complete body is a reply; everything else throws
// NetworkError, whose text never contains the address's path or query. A reply
// is abandoned as soon as its declared or received size passes the limit.
//
// Redirects follow the request's QNetworkRequest::RedirectPolicyAttribute;
// without one, only those to the same scheme, host and port are followed. A
// redirect the policy refuses is a reply of its 3xx status without a body.
QCoro::Task<HttpReply> sendHttpRequest(QNetworkAccessManager &client, QNetworkRequest request, QByteArray verb,
                                       QByteArray body, HttpLimits limits);

} // namespace morva
