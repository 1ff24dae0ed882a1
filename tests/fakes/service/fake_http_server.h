#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

#include <functional>
#include <optional>

namespace morva::fake {

struct HttpRequest {
    QByteArray method;
    QString path;   // without the query
    QString query;  // without the "?"
    QMap<QByteArray, QByteArray> headers;  // names lower-cased
    QByteArray body;
};

struct HttpResponse {
    HttpResponse(int status = 200, QList<QPair<QByteArray, QByteArray>> headers = {}, QByteArray body = {},
                 int delayMs = 0)
        : status(status), headers(std::move(headers)), body(std::move(body)), delayMs(delayMs)
    {
    }

    int status;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs;  // the answer is held back this long
    // Only this many bytes of the body go out, under a Content-Length of the
    // whole body, before the connection closes: a reply cut off mid-transfer.
    std::optional<qsizetype> sendOnly;
    // The body is sent over and over, without a Content-Length, until the
    // client goes away: a reply that never ends. The body must not be empty.
    bool endless = false;
};

// A small HTTP/1.1 server for tests: one request per connection, answered
// with "Connection: close". Enough for QNetworkAccessManager on loopback.
class FakeHttpServer : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<HttpResponse(const HttpRequest &)>;

    explicit FakeHttpServer(Handler handler, QObject *parent = nullptr);

    bool listen(const QHostAddress &address, quint16 port);
    quint16 port() const { return m_server.serverPort(); }
    QString errorString() const { return m_server.errorString(); }

private:
    void _onConnection();
    void _answer(QTcpSocket *socket, const HttpResponse &response);

    QTcpServer m_server;
    Handler m_handler;
};

} // namespace morva::fake
