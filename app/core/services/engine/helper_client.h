#pragma once

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace morva {

// Where the installed helper daemon listens.
inline constexpr auto kHelperSocketPath = "/var/run/morvavpn-helper.sock";

// Time limits of the helper requests; tests shorten them.
struct HelperClientLimits {
    std::chrono::milliseconds ping{4000};
    std::chrono::milliseconds status{4000};
    std::chrono::milliseconds start{30000};
    std::chrono::milliseconds stop{10000};
};

// The client side of the helper daemon's protocol: one request per connection,
// the answer read until the daemon closes its side.
//
// Nothing here fails: connection problems become reply texts of the client's
// own ("ERR unreachable", "ERR write", "ERR io", "ERR timeout"); every other
// reply is the daemon's text, trimmed. Calls may overlap; each has its own
// connection, destroyed when the request ends.
class HelperClient {
public:
    explicit HelperClient(QString socketPath, HelperClientLimits limits = {});

    const QString &socketPath() const { return m_socketPath; }

    QCoro::Task<bool> ping();
    QCoro::Task<QString> status();
    QCoro::Task<bool> isRunning();
    // Sends "START <bytes>\n" and the UTF-8 outbound document.
    QCoro::Task<QString> start(QString outboundJson);
    QCoro::Task<QString> stop();

private:
    QCoro::Task<QString> _send(QByteArray request, std::optional<QByteArray> payload,
                               std::chrono::milliseconds timeout = std::chrono::seconds(30));

    QString m_socketPath;
    HelperClientLimits m_limits;
};

} // namespace morva
