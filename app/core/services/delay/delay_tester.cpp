/*
 * Measures a list of servers batch by batch: a batch becomes outbounds, is given to one sing-box
 * run when a program was found, and is then drained by several coroutines sharing one queue. When
 * no run answers, the same queue is drained with plain TCP connections to the addresses read from
 * the outbounds. Batches follow one another, so all workers of a batch have ended before the next
 * one starts. The set of listed runs is shared between the tester and its measurements, which lets
 * the tester's destructor end runs that a suspended measurement still owns.
 */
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
    // Read and advanced with no wait in between, so workers that interleave only at their waits
    // never take the same server twice.
    std::size_t next = 0;
};

// Lists a run among those under way for as long as it lives.
class ListedRun {
public:
    ListedRun(std::shared_ptr<QSet<SingboxDelayRun *>> runs, SingboxDelayRun *run) : m_runs(std::move(runs)), m_run(run)
    {
        if (m_run)
            m_runs->insert(m_run);
    }
    ~ListedRun() { m_runs->remove(m_run); }
    ListedRun(const ListedRun &) = delete;
    ListedRun &operator=(const ListedRun &) = delete;

private:
    std::shared_ptr<QSet<SingboxDelayRun *>> m_runs;
    SingboxDelayRun *m_run;
};

std::optional<ServerAddress> addressOf(const Outbound &outbound)
{
    const auto host = outbound.find("server");
    const auto port = outbound.find("server_port");
    if (host == outbound.end() || !host->is_string() || port == outbound.end() || !port->is_number_integer())
        return std::nullopt;
    // Read as 64 bits so the range check sees the real number: 70000 is refused here, while a
    // direct cast to quint16 would turn it into 4464.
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
        // Starts without a time, so in TCP mode a server with no usable address is reported as
        // unanswered at once.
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

DelayTester::~DelayTester()
{
    for (SingboxDelayRun *run : std::as_const(*m_runs))
        run->end();
}

QCoro::Task<> DelayTester::measure(QList<VpnProfile> servers, DelayReport report, DelayStop stop)
{
    // Nothing of the tester is read after the first wait.
    const DelayTestOptions options = m_options;
    const std::shared_ptr<QSet<SingboxDelayRun *>> runs = m_runs;
    const std::optional<QString> singbox = m_findSingbox ? m_findSingbox() : std::nullopt;
    // At least 1, since a batch size of 0 would keep the loop below from advancing.
    const qsizetype batchSize = std::max<qsizetype>(1, options.batchSize);

    for (qsizetype first = 0; first < servers.size() && !*stop; first += batchSize) {
        auto queue = std::make_shared<BatchQueue>();
        std::vector<TaggedOutbound> outbounds;
        // With 600 servers and batches of 256 the ranges are 0-255, 256-511 and 512-599.
        const qsizetype end = std::min(servers.size(), first + batchSize);
        for (qsizetype position = first; position < end; ++position) {
            try {
                Outbound outbound = SingboxConfigBuilder::outboundFor(servers[position]);
                // The address is taken before the next line moves the outbound away.
                queue->servers.push_back(PendingServer{position, addressOf(outbound)});
                outbounds.push_back(TaggedOutbound{position, std::move(outbound)});
            } catch (const SingboxConfigException &) {
                // A server the tunnel could not use either never answers.
                report(position, DelayResult{std::nullopt, singbox ? DelayKind::http : DelayKind::tcp});
            }
        }
        if (outbounds.empty())
            continue;

        std::unique_ptr<SingboxDelayRun> run = singbox ? SingboxDelayRun::launch(*singbox, outbounds) : nullptr;
        // Declared after the run and so destroyed before it: the pointer leaves the shared set
        // while the run still exists.
        const ListedRun listed(runs, run.get());
        bool answering = false;
        if (run)
            answering = co_await run->waitUntilAnswering(options.startLimit);
        if (run && !answering)
            run->end();
        if (singbox && !answering)
            qWarning("delay test: sing-box did not come up; measuring TCP connection times instead");
        SingboxDelayRun *serving = answering ? run.get() : nullptr;

        std::vector<QCoro::Task<>> workers;
        // No more workers than servers: a batch of 5 starts 5, a batch of 88 starts the default
        // 16.
        const int count = std::min<int>(std::max(1, options.concurrency), static_cast<int>(queue->servers.size()));
        for (int i = 0; i < count; ++i)
            workers.push_back(worker(serving, queue, report, stop, options));
        // The tasks already run once created; this only waits for them. Each must end before the
        // run leaves scope, because the workers hold a plain pointer to it.
        for (QCoro::Task<> &task : workers)
            co_await std::move(task);
    }
}

} // namespace morva
