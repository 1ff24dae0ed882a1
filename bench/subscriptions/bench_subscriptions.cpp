// Parses and converts generated subscriptions the size a large service sends:
// 10,000 mixed share links (plain and Base64) and 1,000 Xray configurations.
// Prints entries per second (thread CPU time) and the peak resident memory.
// Single-threaded; pinned to one CPU.
#include "services/subscription/singbox_config_builder.h"
#include "services/subscription/subscription_parser.h"

#include <QByteArray>
#include <QStringList>

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <exception>
#include <vector>

using namespace morva;

namespace {

// Gives each index its own fixed value, so runs are repeatable: 1 becomes
// 00000001-5b2f-4a8e-9c61-000000001eef, since 7919 is 1eef in hex. The product is an int and would
// overflow above i = 271,181, far beyond the 10,000 used here.
QString uuid(int i)
{
    return QStringLiteral("%1-5b2f-4a8e-9c61-%2")
        .arg(i, 8, 16, QLatin1Char('0'))
        .arg(i * 7919, 12, 16, QLatin1Char('0'));
}

QString link(int i)
{
    // The name's own percent escapes, such as %87 and %20, look like place markers to arg(). Links
    // that use it therefore insert it last; a further arg() call would replace part of the name.
    const QString name = QStringLiteral("%F0%9F%87%A9%F0%9F%87%AA%20Node%20") + QString::number(i);
    // The kinds take turns, so 10,000 links hold 2,000 of each; link(7), for example, is a vmess
    // link because 7 % 5 is 2.
    switch (i % 5) {
    case 0:
        return QStringLiteral(
                   "vless://%1@de%2.example.net:443?security=reality&pbk=Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnAw"
                   "&sid=6ba85179e30d4fc2&fp=chrome&sni=www.microsoft.com&type=tcp&flow=xtls-rprx-vision#%3")
            .arg(uuid(i))
            .arg(i)
            .arg(name);
    case 1:
        return QStringLiteral(
                   "vless://%1@192.0.2.%2?type=ws&path=%2Fws%3Fed%3D2048&host=front%2.example.com&security=tls"
                   "&sni=edge.example.com&fp=firefox&alpn=h2%2C%20http%2F1.1#%3")
            .arg(uuid(i))
            .arg(i % 250)
            .arg(name);
    case 2: {
        // A vmess link packs its fields as Base64 JSON, so its display name goes into "ps" instead
        // of following a "#".
        const QByteArray json
            = QStringLiteral(
                  R"({"v":"2","ps":"VMess %1","add":"vm%1.example.com","port":"443","id":"%2","aid":"0","scy":"auto",)"
                  R"("net":"ws","type":"none","host":"cdn.example.com","path":"/vm?ed=2560","tls":"tls","sni":"vm.example.com"})")
                  .arg(i)
                  .arg(uuid(i))
                  .toUtf8();
        return QStringLiteral("vmess://") + QString::fromLatin1(json.toBase64());
    }
    case 3:
        return QStringLiteral(
                   "trojan://pass%1@tr%1.example.org:8443?type=grpc&serviceName=tunnel&sni=tr.example.org#%2")
            .arg(i)
            .arg(name);
    default:
        // Two arg() calls fill %1 and %2, the lowest markers, which leaves the escapes %3B and %3D
        // untouched. A third call would replace them.
        return QStringLiteral("ss://YWVzLTI1Ni1nY206cGFzc3dvcmQ@ss%1.example.com:8388/"
                              "?plugin=obfs-local%3Bobfs%3Dhttp%3Bobfs-host%3Dexample.com#%2")
            .arg(i)
            .arg(name);
    }
}

// One complete client configuration per entry. The proxy outbound stands second, between "direct"
// and "block", so the server is not simply the first outbound in the list.
QString xrayEntry(int i)
{
    return QStringLiteral(
               R"({"remarks":"Node %1","log":{"loglevel":"warning"},"dns":{"servers":["1.1.1.1",{"address":"8.8.8.8",)"
               R"("domains":["geosite:google"]}]},"inbounds":[{"tag":"socks","port":10808,"listen":"127.0.0.1",)"
               R"("protocol":"socks","settings":{"udp":true},"sniffing":{"enabled":true,"destOverride":["http","tls"]}}],)"
               R"("outbounds":[{"tag":"direct","protocol":"freedom"},{"tag":"proxy","protocol":"vless","settings":{"vnext":)"
               R"([{"address":"de%1.example.net","port":443,"users":[{"id":"%2","encryption":"none","flow":"xtls-rprx-vision"}]}]},)"
               R"("streamSettings":{"network":"tcp","security":"reality","realitySettings":{"publicKey":)"
               R"("Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnAw","shortId":"6ba85179e30d4fc2","serverName":"www.microsoft.com"}}},)"
               R"({"tag":"block","protocol":"blackhole"}],"routing":{"domainStrategy":"IPIfNonMatch","rules":[{"type":"field",)"
               R"("ip":["geoip:private"],"outboundTag":"direct"},{"type":"field","protocol":["bittorrent"],"outboundTag":"block"}]}})")
        .arg(i)
        .arg(uuid(i));
}

// The figures of one run, with times in milliseconds of thread CPU time. Encoding is kept apart
// because the ranking of runs and the entries per second leave it out.
struct Result {
    double parseMs = 0;
    double convertMs = 0; // outboundFor
    double encodeMs = 0;  // compact JSON text, as sent to the daemon
    qsizetype entries = 0;
    std::size_t bytes = 0; // compact JSON produced, so nothing is optimised away
};

// CPU time of this thread: the machine may be shared, and the figure of
// interest is the work done on one core.
struct Clock {
    using time_point = double;
    // Milliseconds as a double: 2 s and 500,000,000 ns give 2500. Only the difference between two
    // readings on the same thread means anything, and time spent waiting or preempted is not
    // counted.
    static double now()
    {
        timespec spec{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spec);
        return static_cast<double>(spec.tv_sec) * 1000.0 + static_cast<double>(spec.tv_nsec) / 1e6;
    }
};

double msSince(Clock::time_point start)
{
    return Clock::now() - start;
}

// Runs the three stages one after another over the whole list, so that each gets its own time. The
// profiles and outbounds are freed on return, after the last reading, so releasing them is in none
// of the figures. An exception from a stage passes through to main.
Result parseAndConvert(const QString &body)
{
    Result result;
    const auto parseStart = Clock::now();
    const QList<VpnProfile> profiles = SubscriptionParser::parseBody(body);
    result.parseMs = msSince(parseStart);
    const auto convertStart = Clock::now();
    // The outbounds are kept so that encoding can be timed separately; reserving and filling the
    // vector count as conversion.
    std::vector<Outbound> outbounds;
    outbounds.reserve(static_cast<std::size_t>(profiles.size()));
    for (const VpnProfile &profile : profiles)
        outbounds.push_back(SingboxConfigBuilder::outboundFor(profile));
    result.convertMs = msSince(convertStart);
    const auto encodeStart = Clock::now();
    for (const Outbound &outbound : outbounds)
        result.bytes += static_cast<std::size_t>(SingboxConfigBuilder::toCompactJson(outbound).size());
    result.encodeMs = msSince(encodeStart);
    result.entries = profiles.size();
    return result;
}

// ru_maxrss is in KiB on Linux and is a high-water mark for the whole process: it never falls, so
// a later scenario's figure includes the peaks of earlier ones.
long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Repeats the same body and prints one row. The number of runs must be at least 1, and an odd one
// gives a true middle: 21 runs pick index 10, with ten runs on either side.
void report(const char *label, const QString &body, int runs)
{
    std::vector<Result> results;
    for (int run = 0; run < runs; ++run)
        results.push_back(parseAndConvert(body));
    // Sorted by parse plus convert together, so the median row's two parts come from one real run
    // and add up to the printed total.
    std::sort(results.begin(), results.end(),
              [](const Result &a, const Result &b) { return a.parseMs + a.convertMs < b.parseMs + b.convertMs; });
    double encodeMs = 0;
    std::size_t bytes = 0;
    // Encoding time and bytes are averaged over all runs, unlike the median figures beside them.
    for (const Result &result : results) {
        encodeMs += result.encodeMs;
        bytes += result.bytes;
    }
    const Result &best = results.front();
    const Result &median = results[results.size() / 2];
    // The rate divides by this total in seconds: 10,000 entries in 50 ms would print as 200,000
    // entries/s.
    const double medianTotal = median.parseMs + median.convertMs;
    std::printf("%-34s %6lld entries, %5.2f MB | parse+convert median %6.2f ms (parse %6.2f + convert %6.2f),"
                " best %6.2f ms | %8.0f entries/s | encoding %5.2f ms more (%zu bytes/run) | peak RSS %ld KiB\n",
                label, static_cast<long long>(median.entries), body.toUtf8().size() / 1e6, medianTotal, median.parseMs,
                median.convertMs, best.parseMs + best.convertMs, median.entries / (medianTotal / 1000.0),
                encodeMs / runs, bytes / results.size(), peakRssKiB());
}

} // namespace

int main(int argc, char *argv[])
{
    // Optional scenario name: "links", "base64" or "xray"; all by default.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Without an argument every scenario runs; a name that matches none of them runs nothing and
    // still ends with 0.
    const auto wanted = [&](const char *scenario) { return only.isEmpty() || only == QLatin1String(scenario); };
    cpu_set_t one;
    CPU_ZERO(&one);
    // Pins the thread to the CPU it is on now, so that moving between cores, with cold caches,
    // does not disturb the timings.
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof(one), &one);

    // Printed before the inputs are built. All of them are built whichever scenario is chosen, so
    // every later peak includes them.
    std::printf("peak RSS at start: %ld KiB\n", peakRssKiB());
    QStringList links;
    for (int i = 0; i < 10000; ++i)
        links << link(i);
    const QString plain = links.join(QLatin1Char('\n'));
    QByteArray encoded = plain.toUtf8().toBase64();
    // Breaks the Base64 text into lines of 76 characters, each ended by a newline; the last may be
    // shorter, as 100 characters give lines of 76 and 24.
    QByteArray wrapped;
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        wrapped += encoded.mid(at, 76) + '\n';

    QStringList entries;
    for (int i = 0; i < 1000; ++i)
        entries << xrayEntry(i);
    // A generated entry that no longer parses or converts ends the bench with its
    // code instead of a figure for work that was not done.
    try {
        if (wanted("links"))
            report("10,000 links, plain text", plain, 21);
        // Holds the same links as the plain body, so the two rows can be compared directly to see
        // what the Base64 wrapping adds.
        if (wanted("base64"))
            report("10,000 links, Base64 (76 columns)", QString::fromLatin1(wrapped), 21);
        if (wanted("xray"))
            report("1,000 Xray JSON configurations",
                   QLatin1Char('[') + entries.join(QLatin1Char(',')) + QLatin1Char(']'), 11);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench input failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
