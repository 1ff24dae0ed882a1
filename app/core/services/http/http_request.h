#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QString>

#include <chrono>
#include <stdexcept>

class QNetworkAccessManager;

namespace morva {

// The request never got an HTTP answer: connection failure, time limit, bad address.
class NetworkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HttpReply {
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;  // as received
    QByteArray body;

    // The value of the first header of that name (names compare case-insensitively).
    std::optional<QByteArray> header(QByteArrayView name) const;
};

// Sends one request and waits at most `limit` for the whole reply. Any HTTP
// status is a reply; only a missing answer throws NetworkError, whose text
// never contains the address's path or query.
QCoro::Task<HttpReply> sendHttpRequest(QNetworkAccessManager &client, QNetworkRequest request,
                                       QByteArray verb, QByteArray body,
                                       std::chrono::milliseconds limit);

} // namespace morva
