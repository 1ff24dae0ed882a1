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

// Why a reply was abandoned before it finished. Shared with the reply's signal
// handlers, which may run after the waiting coroutine has ended.
enum class Abandoned { no, timedOut, tooLarge };

// Qt reports a complete reply with status 4xx or 5xx through one of these
// errors; every other error means the transfer itself failed.
bool isStatusError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError: return true;
    default: return false;
    }
}

// Qt ends a redirect that the request's policy does not allow with this
// error, before it reads the body of the 3xx reply.
bool isRefusedRedirect(QNetworkReply::NetworkError error, int status)
{
    return error == QNetworkReply::InsecureRedirectError && status >= 300 && status <= 399;
}

QString sizeText(qint64 bytes)
{
    constexpr qint64 kMiB = 1024 * 1024;
    if (bytes >= kMiB && bytes % kMiB == 0)
        return QStringLiteral("%1 MiB").arg(bytes / kMiB);
    return QStringLiteral("%1 bytes").arg(bytes);
}

// Qt's messages for some failures quote the whole address; keep only the host.
std::string describeFailure(const QNetworkReply &reply, const QUrl &url)
{
    QString description = reply.errorString();
    description.replace(url.toString(), url.host());
    description.replace(url.toString(QUrl::FullyEncoded), url.host());
    return description.toStdString();
}

// Aborts the reply once its declared length, its progress or its buffered
// body passes `maxBytes`, or once `limit` has passed.
void watchLimits(QNetworkReply *reply, const HttpLimits &limits, const std::shared_ptr<Abandoned> &abandoned)
{
    const auto abandon = [reply, abandoned](Abandoned reason) {
        if (*abandoned != Abandoned::no)
            return;
        *abandoned = reason;
        reply->abort();
    };
    const qint64 maxBytes = limits.bodyBytes;

    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes, abandon] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes)
            abandon(Abandoned::tooLarge);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [maxBytes, abandon](qint64 received, qint64 total) {
                         if (received > maxBytes || total > maxBytes)
                             abandon(Abandoned::tooLarge);
                     });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, maxBytes, abandon] {
        if (reply->bytesAvailable() > maxBytes)
            abandon(Abandoned::tooLarge);
    });

    // A child of the reply, so it lives as long as the handlers that use it.
    auto *limitTimer = new QTimer(reply);
    limitTimer->setSingleShot(true);
    QObject::connect(limitTimer, &QTimer::timeout, reply, [abandon] { abandon(Abandoned::timedOut); });
    limitTimer->start(limits.time);
}

} // namespace

std::optional<QByteArray> HttpReply::header(QByteArrayView name) const
{
    for (const auto &[headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QCoro::Task<HttpReply> sendHttpRequest(QNetworkAccessManager &client, QNetworkRequest request, QByteArray verb,
                                       QByteArray body, HttpLimits limits)
{
    const QUrl url = request.url();
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        throw NetworkError("the address is not a valid absolute URL");
    // Headers and body go along with a redirect: without a policy of the
    // caller's, they never leave the scheme, host and port first addressed.
    if (!request.attribute(QNetworkRequest::RedirectPolicyAttribute).isValid())
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    std::unique_ptr<QNetworkReply, LaterDeleter> reply(
        body.isNull() && verb == "GET" ? client.get(request) : client.sendCustomRequest(request, verb, body));
    const auto abandoned = std::make_shared<Abandoned>(Abandoned::no);
    watchLimits(reply.get(), limits, abandoned);

    co_await reply.get();

    const QString tooLarge = QStringLiteral("reply too large (over %1)").arg(sizeText(limits.bodyBytes));
    if (*abandoned == Abandoned::timedOut)
        throw NetworkError(
            QStringLiteral("no reply from %1 within %2 ms").arg(url.host()).arg(limits.time.count()).toStdString());
    if (*abandoned == Abandoned::tooLarge)
        throw NetworkError(tooLarge.toStdString());

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw NetworkError(describeFailure(*reply, url));
    HttpReply result;
    result.status = status.toInt();
    result.headers = reply->rawHeaderPairs();
    const QNetworkReply::NetworkError error = reply->error();
    if (isRefusedRedirect(error, result.status))
        co_return result;
    if (error != QNetworkReply::NoError && !(result.status >= 400 && isStatusError(error)))
        throw NetworkError("the reply broke off: " + describeFailure(*reply, url));

    result.body = reply->readAll();
    if (result.body.size() > limits.bodyBytes)
        throw NetworkError(tooLarge.toStdString());
    // Qt reports a 5xx reply that breaks off as a plain server error, so the
    // length is checked too. (Qt drops the header when it decompresses a body.)
    const QVariant declaredLength = reply->header(QNetworkRequest::ContentLengthHeader);
    if (declaredLength.isValid() && result.body.size() < declaredLength.toLongLong())
        throw NetworkError(QStringLiteral("the reply broke off: %1 of %2 bytes arrived")
                               .arg(result.body.size())
                               .arg(declaredLength.toLongLong())
                               .toStdString());
    co_return result;
}

} // namespace morva
