#pragma once

#include "services/http/http_request.h"

#include <QNetworkAccessManager>

#include <memory>

namespace morva {

// One HTTP client with connections of its own. It keeps and sends no cookies,
// so nothing a server sets outlives the request (a sign-out leaves no trace
// here), and it refuses reply bodies larger than its ceiling.
class HttpClient {
public:
    explicit HttpClient(qint64 maxBodyBytes);

    qint64 maxBodyBytes() const { return m_maxBodyBytes; }
    // Keeps replies in `cache` where their headers allow it; the client takes it over.
    void setCache(QAbstractNetworkCache *cache) { manager().setCache(cache); }
    // Requests sent and not yet answered, failed or given up.
    int requestsInFlight() const { return m_inFlight; }

    // See sendHttpRequest.
    QCoro::Task<HttpReply> send(QNetworkRequest request, QByteArray verb, QByteArray body,
                                std::chrono::milliseconds timeLimit);

private:
    // Made on first use: a manager costs start-up time and memory that a
    // client which never sends (signed out, say) would pay for nothing.
    QNetworkAccessManager &manager();

    std::unique_ptr<QNetworkAccessManager> m_manager;
    qint64 m_maxBodyBytes;
    int m_inFlight = 0;
};

} // namespace morva
