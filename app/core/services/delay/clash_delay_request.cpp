#include "services/delay/clash_delay_request.h"

#include "utils/socket_connect.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QUrl>
#include <qcoro/qcorosignal.h>

#include <algorithm>

namespace morva {

namespace {

// An answer of the clash API is a few hundred bytes; anything far longer is not one.
constexpr qsizetype kMaxAnswerBytes = 64 * 1024;
constexpr int kHttpOk = 200;

} // namespace

std::optional<ClashApiReply> parseClashApiReply(const QByteArray &answer)
{
    // "HTTP/1.x NNN ..." and the body after the blank line.
    constexpr qsizetype kStatusAt = 9;
    const qsizetype bodyAt = answer.indexOf("\r\n\r\n");
    if (!answer.startsWith("HTTP/1.") || bodyAt < kStatusAt + 3)
        return std::nullopt;
    bool isNumber = false;
    const int status = answer.mid(kStatusAt, 3).toInt(&isNumber);
    if (!isNumber || status < 100 || status > 599)
        return std::nullopt;
    return ClashApiReply{status, answer.mid(bodyAt + 4)};
}

QCoro::Task<std::optional<ClashApiReply>> clashApiGet(ClashApiAccess access, QByteArray target,
                                                      std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, access.port);
    const bool connected = co_await connectedWithin(socket, limit);
    if (!connected)
        co_return std::nullopt;
    const QByteArray request = "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\nAuthorization: Bearer "
        + access.secret.toUtf8() + "\r\n\r\n";
    socket.write(request);

    // HTTP/1.0 without keep-alive: the answer ends when the API closes the
    // connection. A longer one fills the buffer and runs out of time.
    socket.setReadBufferSize(kMaxAnswerBytes);
    const auto left = std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime()));
    if (socket.state() != QAbstractSocket::UnconnectedState)
        co_await qCoro(&socket, &QAbstractSocket::disconnected, left);
    if (socket.state() != QAbstractSocket::UnconnectedState)
        co_return std::nullopt;
    const QByteArray answer = socket.readAll();
    co_return parseClashApiReply(answer);
}

std::optional<int> delayFromReply(const ClashApiReply &reply)
{
    if (reply.status != kHttpOk)
        return std::nullopt;
    const QJsonValue delay = QJsonDocument::fromJson(reply.body).object().value(QLatin1String("delay"));
    if (!delay.isDouble() || delay.toInt() <= 0)
        return std::nullopt;
    return delay.toInt();
}

QByteArray delayTestTarget(const QString &tag, const QString &url, std::chrono::milliseconds limit)
{
    return "/proxies/" + QUrl::toPercentEncoding(tag) + "/delay?timeout=" + QByteArray::number(limit.count())
        + "&url=" + QUrl::toPercentEncoding(url);
}

} // namespace morva
