#include "services/delay/clash_delay_request.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QUrl>
#include <qcoro/qcoroabstractsocket.h>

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
    if (!co_await qCoro(socket).waitForConnected(limit))
        co_return std::nullopt;
    const QByteArray request = "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\nAuthorization: Bearer "
        + access.secret.toUtf8() + "\r\n\r\n";
    socket.write(request);

    // HTTP/1.0 without keep-alive: the answer ends when the API closes the connection.
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState && answer.size() <= kMaxAnswerBytes) {
        const auto left = std::chrono::milliseconds(deadline.remainingTime());
        if (left.count() <= 0)
            co_return std::nullopt;
        const bool readable = co_await qCoro(socket).waitForReadyRead(left);
        answer += socket.readAll();
        if (!readable && socket.state() == QAbstractSocket::ConnectedState)
            co_return std::nullopt;
    }
    answer += socket.readAll();
    if (answer.size() > kMaxAnswerBytes)
        co_return std::nullopt;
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
