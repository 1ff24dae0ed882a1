#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>

#include <functional>

namespace morva::fake {

struct HttpRequest {
    QByteArray method;
    QString path;   // without the query
    QString query;  // without the "?"
    QMap<QByteArray, QByteArray> headers;  // names lower-cased
    QByteArray body;
};

struct HttpResponse {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;  // the answer is held back this long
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

    QTcpServer m_server;
    Handler m_handler;
};

} // namespace morva::fake
