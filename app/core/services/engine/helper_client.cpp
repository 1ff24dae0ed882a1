/*
 * Turns each helper request into a line of text, sends it over a fresh connection and hands back
 * the reply. Every request passes through one coroutine that connects, writes the line with any
 * payload and reads to the end under a single deadline. Failures on the client's side come back as
 * fixed ERR texts in place of a reply, so ping, the running check and the traffic counters
 * interpret one string whatever happened.
 */
#include "services/engine/helper_client.h"

#include "services/engine/helper_exchange.h"

namespace morva {

namespace {

QString unreachable()
{
    return QStringLiteral("ERR unreachable");
}
QString writeFailed()
{
    return QStringLiteral("ERR write");
}
QString readFailed()
{
    return QStringLiteral("ERR io");
}
QString timedOut()
{
    return QStringLiteral("ERR timeout");
}

QString replyText(const QByteArray &bytes)
{
    // Trimming drops a trailing newline, which the exact comparisons with "PONG" and "RUNNING"
    // depend on.
    return QString::fromUtf8(bytes).trimmed();
}

} // namespace

HelperClient::HelperClient(QString socketPath, HelperClientLimits limits)
    : m_socketPath(std::move(socketPath))
    , m_limits(limits)
{
}

QCoro::Task<HelperPing> HelperClient::ping()
{
    const QString reply = co_await _send("PING\n", std::nullopt, m_limits.ping);
    if (reply == QLatin1String("PONG"))
        co_return HelperPing::answered;
    if (reply == QLatin1String("ERR unauthorized"))
        co_return HelperPing::refused;
    // The client's own texts, such as "ERR timeout", end up here too.
    co_return HelperPing::noAnswer;
}

QCoro::Task<QString> HelperClient::status()
{
    co_return co_await _send("STATUS\n", std::nullopt, m_limits.status);
}

QCoro::Task<bool> HelperClient::isRunning()
{
    // Any other reply, a connection error included, reads as not running.
    co_return (co_await status()) == QLatin1String("RUNNING");
}

QCoro::Task<QString> HelperClient::start(QString outboundJson)
{
    QByteArray payload = outboundJson.toUtf8();
    // The length counts UTF-8 bytes, not characters: "é" adds 2. It is taken before the payload is
    // moved into the call.
    const QByteArray request = "START " + QByteArray::number(payload.size()) + '\n';
    co_return co_await _send(request, std::move(payload), m_limits.start);
}

QCoro::Task<QString> HelperClient::stop()
{
    co_return co_await _send("STOP\n", std::nullopt, m_limits.stop);
}

QCoro::Task<std::variant<TrafficTotals, QString>> HelperClient::traffic()
{
    const QString reply = co_await _send("TRAFFIC\n", std::nullopt, m_limits.traffic);
    if (const std::optional<TrafficTotals> totals = parseTraffic(reply))
        co_return *totals;
    // "ERR timeout" is passed on as it is, while "OK 5" becomes "ERR malformed".
    co_return reply.startsWith(QLatin1String("ERR ")) ? reply : QStringLiteral("ERR malformed");
}

QCoro::Task<QString> HelperClient::probe()
{
    co_return co_await _send("PROBE\n", std::nullopt, m_limits.probe);
}

QCoro::Task<QString> HelperClient::killSwitch(bool on)
{
    // Built before the await: GCC 12 mishandles the temporaries of a conditional
    // inside a co_await expression (the request crashed the program).
    QByteArray request = on ? QByteArrayLiteral("KILLSWITCH ON\n") : QByteArrayLiteral("KILLSWITCH OFF\n");
    co_return co_await _send(std::move(request), std::nullopt, m_limits.killSwitch);
}

std::optional<TrafficTotals> HelperClient::parseTraffic(const QString &reply)
{
    // Empty parts are kept, so "OK 1200 34000" gives three parts, but a doubled space gives four
    // and is refused.
    const QStringList parts = reply.split(QLatin1Char(' '));
    if (parts.size() != 3 || parts[0] != QLatin1String("OK"))
        return std::nullopt;
    bool uploadOk = false;
    bool downloadOk = false;
    const qint64 upload = parts[1].toLongLong(&uploadOk);
    const qint64 download = parts[2].toLongLong(&downloadOk);
    // The flags also turn false for a number too large for 64 bits.
    if (!uploadOk || !downloadOk || upload < 0 || download < 0)
        return std::nullopt;
    return TrafficTotals{upload, download};
}

QCoro::Task<QString> HelperClient::_send(QByteArray request, std::optional<QByteArray> payload,
                                         std::chrono::milliseconds timeout)
{
    // The clock starts here and is shared by all steps: with 4000 ms, a connect that takes 1500 ms
    // leaves 2500 ms for writing and reading.
    HelperExchange exchange(QDeadlineTimer(timeout, Qt::PreciseTimer));
    // The path is the last member read, and connectTo takes it by value, so the waits that follow
    // do not depend on the client.
    if (!co_await exchange.connectTo(m_socketPath))
        co_return unreachable();

    if (payload)
        request += *payload;
    const HelperExchange::End written = co_await exchange.writeAll(std::move(request));
    if (written == HelperExchange::End::timedOut)
        co_return timedOut();

    // Read even when the write failed: a daemon that refuses the peer answers
    // before reading anything and closes, which breaks a write still under way.
    const HelperExchange::Answer answer = co_await exchange.readToEnd();
    if (written == HelperExchange::End::failed) {
        // Only a complete, non-empty answer replaces the write error; otherwise the caller gets
        // "ERR write", even when the read failed or timed out as well.
        const bool answered = answer.end == HelperExchange::End::done && !answer.bytes.isEmpty();
        co_return answered ? replyText(answer.bytes) : writeFailed();
    }
    switch (answer.end) {
    case HelperExchange::End::done: co_return replyText(answer.bytes);
    case HelperExchange::End::failed: co_return readFailed();
    case HelperExchange::End::timedOut: co_return timedOut();
    }
    co_return readFailed();
}

} // namespace morva
