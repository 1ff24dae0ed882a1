/*
 * Prepares what a sing-box delay test needs: a loopback port with a fresh secret for its API, and
 * a configuration holding the outbounds to test. The access made first is written into the
 * document, so requests to that API must carry the same port and secret. Tags come from each
 * entry's position, which lets a result be traced back to its entry.
 */
#include "services/delay/delay_document.h"

#include <QRandomGenerator>
#include <QTcpServer>

namespace morva {

namespace {

constexpr int kSecretWords = 6; // 192 bits

} // namespace

std::optional<ClashApiAccess> newClashApiAccess()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return std::nullopt;
    // Port 0 above lets the system choose; the number is read before close(), since a server that
    // no longer listens reports 0.
    const quint16 port = probe.serverPort();
    probe.close();

    QString secret;
    QRandomGenerator *random = QRandomGenerator::system();
    // Zero padding gives each 32-bit word exactly eight digits (255 becomes 000000ff), so the
    // secret is 48 characters long.
    for (int i = 0; i < kSecretWords; ++i)
        secret += QStringLiteral("%1").arg(random->generate(), 8, 16, QLatin1Char('0'));
    return ClashApiAccess{port, secret};
}

QString delayOutboundTag(qsizetype position)
{
    return QStringLiteral("server-%1").arg(position);
}

QByteArray delayTestDocument(const std::vector<TaggedOutbound> &outbounds, const ClashApiAccess &access)
{
    // An explicit array, so that an empty input still yields [] rather than null.
    Outbound list = Outbound::array();
    for (const TaggedOutbound &entry : outbounds) {
        // Works on a copy, where the tag replaces one the outbound may already have.
        Outbound outbound = entry.outbound;
        outbound["tag"] = delayOutboundTag(entry.position).toStdString();
        list.push_back(std::move(outbound));
    }
    const Outbound api{{"external_controller", "127.0.0.1:" + std::to_string(access.port)},
                       {"secret", access.secret.toStdString()}};
    // The resolver under "route" names the DNS server by its tag "system"; the two texts must stay
    // equal.
    const Outbound document{
        {"log", {{"level", "error"}}},
        {"dns", {{"servers", Outbound::array({Outbound{{"tag", "system"}, {"type", "local"}}})}}},
        {"outbounds", std::move(list)},
        {"route", {{"default_domain_resolver", {{"server", "system"}}}}},
        {"experimental", {{"clash_api", api}}},
    };
    return QByteArray::fromStdString(document.dump());
}

} // namespace morva
