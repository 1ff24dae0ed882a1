/*
 * Sends HTTP requests through one Qt network manager, which is built on first use with a cookie
 * jar that stores and returns nothing. Each send hands the client's body ceiling and the caller's
 * time limit to sendHttpRequest and counts as in flight until that call returns or throws.
 */
#include "services/http/http_client.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>

namespace morva {

namespace {

// Takes no cookie and offers none.
class RefusingCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;

    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
    bool insertCookie(const QNetworkCookie &) override { return false; }
    bool updateCookie(const QNetworkCookie &) override { return false; }
};

} // namespace

HttpClient::HttpClient(qint64 maxBodyBytes) : m_maxBodyBytes(maxBodyBytes) { }

QNetworkAccessManager &HttpClient::manager()
{
    if (!m_manager) {
        m_manager = std::make_unique<QNetworkAccessManager>();
        // The manager takes ownership of the jar.
        m_manager->setCookieJar(new RefusingCookieJar());
    }
    return *m_manager;
}

QCoro::Task<HttpReply> HttpClient::send(QNetworkRequest request, QByteArray verb, QByteArray body,
                                        std::chrono::milliseconds timeLimit)
{
    // The destructor lowers the count after a thrown NetworkError as well as after a reply. It
    // writes to m_inFlight once the wait is over, so the client must outlive the request.
    struct InFlight {
        int &count;
        explicit InFlight(int &count) : count(count) { ++count; }
        ~InFlight() { --count; }
    } inFlight(m_inFlight);
    co_return co_await sendHttpRequest(manager(), std::move(request), std::move(verb), std::move(body),
                                       HttpLimits{timeLimit, m_maxBodyBytes});
}

} // namespace morva
