/*
 * Answers HTTP requests on a TCP port by collecting bytes per connection until takeRequest finds a
 * whole request, then passing it to the handler given at construction. The handler runs on the
 * event loop, and its response goes out through _answer, at once or after its delay. An ordinary
 * answer ends by closing the connection, while an endless one is kept going by keepStreaming. A
 * disconnected socket deletes itself, which also ends the timers and refills tied to it.
 */
#include "fake_http_server.h"

#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace morva::fake {

namespace {

// Bounds both the declared Content-Length and all bytes gathered on a connection, so headers and
// body together must fit in 1048576 bytes.
constexpr qsizetype kMaxRequestBytes = 1 << 20;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 422: return "Unprocessable Entity";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// The request when the buffer holds a whole one; nothing when more is to come.
// Sets `malformed` when it never can be a request.
std::optional<HttpRequest> takeRequest(const QByteArray &buffer, bool &malformed)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return std::nullopt;
    // Splitting at the line feed leaves a carriage return on the lines, which the trimming below
    // removes.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3) {
        malformed = true;
        return std::nullopt;
    }
    HttpRequest request;
    request.method = requestLine[0];
    const QByteArray target = requestLine[1];
    // The target is split before decoding, so a %3F in the path stays part of the path. The query
    // is left percent-encoded.
    const qsizetype question = target.indexOf('?');
    request.path = QUrl::fromPercentEncoding(question < 0 ? target : target.left(question));
    request.query = question < 0 ? QString() : QString::fromLatin1(target.mid(question + 1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Skips lines without a colon (-1) and those with an empty name (0).
        if (colon <= 0)
            continue;
        request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    bool lengthOk = true;
    // Without a Content-Length the body counts as empty, so a plain GET is complete at the blank
    // line.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong(&lengthOk);
    if (!lengthOk || length < 0 || length > kMaxRequestBytes) {
        malformed = true;
        return std::nullopt;
    }
    // With the blank line's marker at 50 and a length of 10, 64 bytes are needed.
    if (buffer.size() < headerEnd + 4 + length)
        return std::nullopt;
    request.body = buffer.mid(headerEnd + 4, length);
    return request;
}

QByteArray statusAndHeaders(const HttpResponse &response)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers)
        bytes += name + ": " + value + "\r\n";
    if (!response.endless)
        bytes += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    bytes += "Connection: close\r\n\r\n";
    return bytes;
}

// Keeps an endless body flowing while the client reads it; stops when the
// client closes the connection, which deletes the socket.
void keepStreaming(QTcpSocket *socket, const QByteArray &chunk)
{
    constexpr qint64 kBacklog = 256 * 1024;
    const auto refill = [socket, chunk] {
        // Each write must raise bytesToWrite or this loop would not end. From an empty queue,
        // chunks of 100000 bytes stop after the third, at 300000.
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < kBacklog)
            socket->write(chunk);
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, refill);
    refill();
}

} // namespace

FakeHttpServer::FakeHttpServer(Handler handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler))
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeHttpServer::_onConnection);
}

bool FakeHttpServer::listen(const QHostAddress &address, quint16 port)
{
    return m_server.listen(address, port);
}

void FakeHttpServer::_onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Shared with the lambda, so the bytes gathered survive from one readyRead to the next.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            bool malformed = buffer->size() > kMaxRequestBytes;
            const std::optional<HttpRequest> request = malformed ? std::nullopt : takeRequest(*buffer, malformed);
            if (malformed) {
                _answer(socket, HttpResponse{400, {}, "bad request"});
                return;
            }
            if (!request)
                return;
            // Bytes that arrive after a whole request must not call the handler again.
            disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
            const HttpResponse response = m_handler(*request);
            // The socket is the timer's context, so a client that leaves early cancels the answer.
            if (response.delayMs > 0)
                QTimer::singleShot(response.delayMs, socket, [this, socket, response] { _answer(socket, response); });
            else
                _answer(socket, response);
        });
    }
}

void FakeHttpServer::_answer(QTcpSocket *socket, const HttpResponse &response)
{
    socket->write(statusAndHeaders(response));
    if (response.endless) {
        keepStreaming(socket, response.body);
        return;
    }
    socket->write(response.sendOnly ? response.body.left(*response.sendOnly) : response.body);
    // Pending bytes are still written before the connection closes.
    socket->disconnectFromHost();
}

} // namespace morva::fake
