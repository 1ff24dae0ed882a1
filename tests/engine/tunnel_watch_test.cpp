// When the engine probes and restores the tunnel, on a clock the test moves:
// the quiet time after changes of network, the probe's back-off while idle and
// the end after three failed restores.

#include "manual_scheduler.h"
#include "services/engine/tunnel_watch.h"

#include <QTest>

#include <vector>

using namespace std::chrono_literals;

namespace morva {

namespace {

using ms = std::chrono::milliseconds;

// The times at which the watch asked for a probe or a restore.
struct WatchLog {
    std::vector<ms> probes;
    std::vector<ms> restores;
};

class Watched {
public:
    Watched()
        : watch(clock, TunnelWatchTimings{},
                TunnelWatch::Actions{[this] { log.probes.push_back(clock.now()); },
                                     [this] { log.restores.push_back(clock.now()); }})
    {
    }

    ManualScheduler clock;
    WatchLog log;
    TunnelWatch watch;
};

} // namespace

class TunnelWatchTest : public QObject {
    Q_OBJECT

private slots:
    // Changes close together restore once, two seconds after the last of them.
    void changesRestoreOnceAfterTheQuietTime()
    {
        Watched w;
        w.watch.up(0);
        w.watch.disturbed();
        w.clock.advanceTo(1500ms);
        w.watch.disturbed();
        w.clock.advanceTo(3000ms);
        w.watch.disturbed();
        w.clock.advanceTo(4999ms);
        QVERIFY(w.log.restores.empty());
        w.clock.advanceTo(60s);
        QCOMPARE(w.log.restores, (std::vector<ms>{5000ms}));
        // The pending probe went with the first change.
        QVERIFY(w.log.probes.empty());
    }

    void disturbancesOutsideAWatchedTunnelAreIgnored()
    {
        Watched w;
        w.watch.disturbed(); // never up
        w.clock.advanceTo(10s);
        QVERIFY(w.log.restores.empty());

        w.watch.up(0);
        w.watch.disturbed();
        w.clock.advanceTo(12s);
        QCOMPARE(w.log.restores.size(), std::size_t(1));
        // The restore's own echo while it runs.
        w.watch.disturbed();
        w.clock.advanceTo(30s);
        QCOMPARE(w.log.restores.size(), std::size_t(1));

        w.watch.up(0);
        w.watch.stop();
        w.watch.disturbed();
        w.clock.advanceTo(10min);
        QCOMPARE(w.log.restores.size(), std::size_t(1));
        QVERIFY(w.log.probes.empty());
        QCOMPARE(w.clock.pendingCalls(), 0);
    }

    // Every 30 s while traffic flows; while idle the gap doubles up to eight
    // minutes, and the first busy probe brings it back to 30 s.
    void probesBackOffWhileIdle()
    {
        Watched w;
        std::int64_t bytes = 1000;
        w.watch.up(bytes);
        const auto answerProbesUntil = [&](ms until, std::int64_t bytesPerProbe) {
            std::size_t answered = w.log.probes.size();
            for (;;) {
                w.clock.advanceTo(std::min(until, w.clock.now() + w.watch.probeGap()));
                if (w.log.probes.size() == answered)
                    break;
                answered = w.log.probes.size();
                bytes += bytesPerProbe;
                w.watch.probed(true, bytes);
                if (w.clock.now() >= until)
                    break;
            }
        };
        answerProbesUntil(90s, 1'000'000);
        QCOMPARE(w.log.probes, (std::vector<ms>{30s, 60s, 90s}));

        answerProbesUntil(90s + 40min, 100); // idle: a few bytes only
        const std::vector<ms> idle(w.log.probes.begin() + 3, w.log.probes.begin() + 10);
        QCOMPARE(idle, (std::vector<ms>{120s, 180s, 300s, 540s, 1020s, 1500s, 1980s}));
        QCOMPARE(w.watch.probeGap(), ms(8min));

        w.watch.probed(true, bytes); // a late answer to nothing changes nothing
        QCOMPARE(w.watch.probeGap(), ms(8min));
        w.clock.advanceTo(w.log.probes.back() + 8min);
        w.watch.probed(true, bytes + 5'000'000);
        QCOMPARE(w.watch.probeGap(), ms(30s));
        QVERIFY(w.log.restores.empty());
    }

    void aFailedProbeOrALostTunnelRestoresAtOnce()
    {
        Watched w;
        w.watch.up(0);
        w.clock.advanceTo(30s);
        w.watch.probed(false, 0);
        QCOMPARE(w.log.restores, (std::vector<ms>{30s}));

        w.watch.up(0);
        w.clock.advanceTo(40s);
        w.watch.lost();
        QCOMPARE(w.log.restores, (std::vector<ms>{30s, 40s}));
    }

    // Three failed restores in a row give up; a success in between starts the
    // count again; after giving up only a new disturbance tries again.
    void threeFailedRestoresInARowGiveUp()
    {
        Watched w;
        w.watch.up(0);
        w.watch.lost();
        QVERIFY(w.watch.restoreFailed());
        w.clock.advanceTo(3s);
        QVERIFY(w.watch.restoreFailed());
        w.clock.advanceTo(6s);
        QCOMPARE(w.log.restores, (std::vector<ms>{0s, 3s, 6s}));
        w.watch.up(0); // the third one worked

        w.clock.advanceTo(10s);
        w.watch.lost();
        QVERIFY(w.watch.restoreFailed());
        w.clock.advanceTo(13s);
        QVERIFY(w.watch.restoreFailed());
        w.clock.advanceTo(16s);
        QVERIFY(!w.watch.restoreFailed());
        QCOMPARE(w.watch.phase(), TunnelWatch::Phase::gaveUp);
        w.clock.advanceTo(10min);
        QCOMPARE(w.log.restores, (std::vector<ms>{0s, 3s, 6s, 10s, 13s, 16s}));
        QVERIFY(w.log.probes.empty());

        w.watch.disturbed();
        w.clock.advanceTo(10min + 2s);
        QVERIFY(w.watch.restoreFailed()); // a fresh count of three
        QCOMPARE(w.log.restores.back(), ms(10min + 2s));
    }
};

} // namespace morva

QTEST_GUILESS_MAIN(morva::TunnelWatchTest)
#include "tunnel_watch_test.moc"
