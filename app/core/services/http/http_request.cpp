#include "services/http/http_request.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace morva {

namespace {

struct LaterDeleter {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

} // namespace

std::optional<QByteArray> HttpReply::header(QByteArrayView name) const
{
    for (const auto &[headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QCoro::Task<HttpReply> sendHttpRequest(QNetworkAccessManager &client, QNetworkRequest request,
                                       QByteArray verb, QByteArray body,
                                       std::chrono::milliseconds limit)
{
    const QUrl url = request.url();
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        throw NetworkError("the address is not a valid absolute URL");

    std::unique_ptr<QNetworkReply, LaterDeleter> reply(
        body.isNull() && verb == "GET" ? client.get(request)
                                       : client.sendCustomRequest(request, verb, body));
    bool timedOut = false;
    QTimer limitTimer;
    limitTimer.setSingleShot(true);
    QObject::connect(&limitTimer, &QTimer::timeout, reply.get(), [&timedOut, &reply] {
        timedOut = true;
        reply->abort();
    });
    limitTimer.start(limit);

    co_await reply.get();
    limitTimer.stop();

    if (timedOut)
        throw NetworkError(QStringLiteral("no reply from %1 within %2 ms")
                               .arg(url.host())
                               .arg(limit.count())
                               .toStdString());
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        // Qt's messages for some failures quote the whole address; keep only the host.
        QString description = reply->errorString();
        description.replace(url.toString(), url.host());
        description.replace(url.toString(QUrl::FullyEncoded), url.host());
        throw NetworkError(description.toStdString());
    }

    HttpReply result;
    result.status = status.toInt();
    result.headers = reply->rawHeaderPairs();
    result.body = reply->readAll();
    co_return result;
}

} // namespace morva
