#include "services/engine/helper_client.h"

#include "services/engine/helper_exchange.h"

#include <qcoro/qcorosignal.h>

#include <memory>

namespace morva {

HelperClient::HelperClient(QString socketPath, HelperClientLimits limits)
    : m_socketPath(std::move(socketPath))
    , m_limits(limits)
{
}

QCoro::Task<bool> HelperClient::ping()
{
    co_return (co_await _send("PING\n", std::nullopt, m_limits.ping)) == QLatin1String("PONG");
}

QCoro::Task<QString> HelperClient::status()
{
    co_return co_await _send("STATUS\n", std::nullopt, m_limits.status);
}

QCoro::Task<bool> HelperClient::isRunning()
{
    co_return (co_await status()) == QLatin1String("RUNNING");
}

QCoro::Task<QString> HelperClient::start(QString outboundJson)
{
    QByteArray payload = outboundJson.toUtf8();
    const QByteArray request = "START " + QByteArray::number(payload.size()) + '\n';
    co_return co_await _send(request, std::move(payload), m_limits.start);
}

QCoro::Task<QString> HelperClient::stop()
{
    co_return co_await _send("STOP\n", std::nullopt, m_limits.stop);
}

QCoro::Task<QString> HelperClient::_send(QByteArray request, std::optional<QByteArray> payload,
                                         std::chrono::milliseconds timeout)
{
    if (payload)
        request += *payload;
    // The exchange may end inside one of its socket's signals, and this
    // coroutine resumes right there: delete it once control is back in the loop.
    const auto deleteLater = [](QObject *object) { object->deleteLater(); };
    std::unique_ptr<HelperExchange, decltype(deleteLater)> exchange(
        new HelperExchange(m_socketPath, std::move(request), timeout), deleteLater);
    exchange->start();
    if (!exchange->isFinished())
        co_await qCoro(exchange.get(), &HelperExchange::finished);
    co_return exchange->reply();
}

} // namespace morva
