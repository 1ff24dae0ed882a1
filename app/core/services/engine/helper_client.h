#pragma once

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <variant>

namespace morva {

// Where the installed helper daemon listens.
inline constexpr auto kHelperSocketPath = "/var/run/morvavpn-helper.sock";

// Time limits of the helper requests; tests shorten them. Each limit covers
// the whole request: connecting, writing, and reading the answer.
struct HelperClientLimits {
    std::chrono::milliseconds ping{4000};
    std::chrono::milliseconds status{4000};
    std::chrono::milliseconds start{30000};
    std::chrono::milliseconds stop{10000};
    std::chrono::milliseconds traffic{4000};
    std::chrono::milliseconds killSwitch{10000};
    // The daemon's own probe takes up to 6 s.
    std::chrono::milliseconds probe{10000};
};

// Bytes sent and received through the tunnel since sing-box started.
struct TrafficTotals {
    qint64 upload = 0;
    qint64 download = 0;
};

// What a ping found at the helper's socket.
enum class HelperPing {
    answered, // "PONG"
    refused,  // "ERR unauthorized": a daemon runs there but serves only root and the console user
    noAnswer, // nothing listens, no answer in time, or an answer that is neither of the above
};

// The client side of the helper daemon's protocol: one request per connection,
// the answer read until the daemon closes its side.
//
// Nothing here fails: connection problems become reply texts of the client's
// own ("ERR unreachable", "ERR write", "ERR io", "ERR timeout"); every other
// reply is the daemon's text, trimmed. Calls may overlap; each has its own
// connection, closed when the request ends. A request that is still waiting
// keeps nothing of the client, so the client may go away before it ends.
class HelperClient {
public:
    explicit HelperClient(QString socketPath, HelperClientLimits limits = {});

    const QString &socketPath() const { return m_socketPath; }

    QCoro::Task<HelperPing> ping();
    QCoro::Task<QString> status();
    QCoro::Task<bool> isRunning();
    // Sends "START <bytes>\n" and the UTF-8 outbound document.
    QCoro::Task<QString> start(QString outboundJson);
    QCoro::Task<QString> stop();
    // The bytes the running tunnel has carried, or the daemon's reason ("ERR …")
    // when it tells none; "ERR malformed" for an answer without two counters.
    QCoro::Task<std::variant<TrafficTotals, QString>> traffic();
    // Whether a request through the running tunnel reaches the internet: the
    // daemon's reply ("OK <milliseconds>", "ERR unreachable", …).
    QCoro::Task<QString> probe();
    // "KILLSWITCH ON" or "KILLSWITCH OFF"; the reply ("OK" when applied).
    QCoro::Task<QString> killSwitch(bool on);

    // "OK <upload> <download>" as counters; nothing for any other text.
    static std::optional<TrafficTotals> parseTraffic(const QString &reply);

private:
    QCoro::Task<QString> _send(QByteArray request, std::optional<QByteArray> payload,
                               std::chrono::milliseconds timeout = std::chrono::seconds(30));

    QString m_socketPath;
    HelperClientLimits m_limits;
};

} // namespace morva
