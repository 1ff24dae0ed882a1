#include "services/delay/delay_tester.h"

#include "services/delay/singbox_delay_run.h"
#include "services/delay/tcp_connect_delay.h"

#include <algorithm>
#include <vector>

namespace morva {

namespace {

struct PendingServer {
    qsizetype position = 0;
    std::optional<ServerAddress> address;
};

// The servers of one batch, taken one at a time by the workers.
struct BatchQueue {
    std::vector<PendingServer> servers;
    std::size_t next = 0;
};

std::optional<ServerAddress> addressOf(const Outbound &outbound)
{
    const auto host = outbound.find("server");
    const auto port = outbound.find("server_port");
    if (host == outbound.end() || !host->is_string() || port == outbound.end() || !port->is_number_integer())
        return std::nullopt;
    const auto number = port->get<std::int64_t>();
    if (number < 1 || number > 65535)
        return std::nullopt;
    return ServerAddress{QString::fromStdString(host->get<std::string>()), static_cast<quint16>(number)};
}

QCoro::Task<> worker(SingboxDelayRun *run, std::shared_ptr<BatchQueue> queue, DelayReport report, DelayStop stop,
                     DelayTestOptions options)
{
    while (!*stop && queue->next < queue->servers.size()) {
        const PendingServer server = queue->servers[queue->next++];
        DelayResult result{std::nullopt, run ? DelayKind::http : DelayKind::tcp};
        if (run)
            result.milliseconds = co_await run->delayOf(server.position, options.url, options.limit);
        else if (server.address)
            result.milliseconds = co_await tcpConnectDelay(*server.address, options.limit);
        report(server.position, result);
    }
}

} // namespace

DelayTester::DelayTester(std::function<std::optional<QString>()> findSingbox, DelayTestOptions options)
    : m_findSingbox(std::move(findSingbox))
    , m_options(std::move(options))
{
}

QCoro::Task<> DelayTester::measure(QList<VpnProfile> servers, DelayReport report, DelayStop stop)
{
    // Nothing of the tester is read after the first wait.
    const DelayTestOptions options = m_options;
    const std::optional<QString> singbox = m_findSingbox ? m_findSingbox() : std::nullopt;
    const qsizetype batchSize = std::max<qsizetype>(1, options.batchSize);

    for (qsizetype first = 0; first < servers.size() && !*stop; first += batchSize) {
        auto queue = std::make_shared<BatchQueue>();
        std::vector<TaggedOutbound> outbounds;
        const qsizetype end = std::min(servers.size(), first + batchSize);
        for (qsizetype position = first; position < end; ++position) {
            try {
                Outbound outbound = SingboxConfigBuilder::outboundFor(servers[position]);
                queue->servers.push_back(PendingServer{position, addressOf(outbound)});
                outbounds.push_back(TaggedOutbound{position, std::move(outbound)});
            } catch (const SingboxConfigException &) {
                // A server the tunnel could not use either never answers.
                report(position, DelayResult{std::nullopt, singbox ? DelayKind::http : DelayKind::tcp});
            }
        }
        if (outbounds.empty())
            continue;

        std::unique_ptr<SingboxDelayRun> run;
        if (singbox)
            run = co_await SingboxDelayRun::start(*singbox, std::move(outbounds), options.startLimit);
        if (singbox && !run)
            qWarning("delay test: sing-box did not come up; measuring TCP connection times instead");

        std::vector<QCoro::Task<>> workers;
        const int count = std::min<int>(std::max(1, options.concurrency), static_cast<int>(queue->servers.size()));
        for (int i = 0; i < count; ++i)
            workers.push_back(worker(run.get(), queue, report, stop, options));
        for (QCoro::Task<> &task : workers)
            co_await std::move(task);
    }
}

} // namespace morva
