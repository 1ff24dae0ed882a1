// The server list's refresh schedule against the stand-in service, on a clock
// moved by hand: the interval the service asks for, back-off after failures,
// the wall clock jumping forward while the computer slept.
#include "account_fixture.h"
#include "manual_scheduler.h"

#include "providers/subscription_refresh_schedule.h"
#include "providers/vpn_provider.h"
#include "services/subscription/subscription_service.h"
#include "ui/gallery/scripted_engine.h"

#include <QTest>
#include <QTestEventLoop>

using namespace std::chrono_literals;
using namespace morva;
using namespace morva::testing;
using fake::FakeService;

namespace {

const QString kDocumentPath = QStringLiteral("/sub/u-1001");

// Wall-clock time: the scheduler's own time plus whatever passed while asleep.
struct FakeClock {
    ManualScheduler scheduler;
    QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    std::chrono::milliseconds slept{0};

    // Moving slept shifts the wall clock without moving the scheduler's time. With the scheduler
    // at 70 s and 13 h slept, the result is 22:01:10 on the start day.
    QDateTime now() const { return start.addMSecs((scheduler.now() + slept).count()); }
};

// Members are destroyed in reverse order: the schedule goes before the provider it refers to, and
// both go before the clock, engine and subscriptions they were handed.
struct ScheduleFixture : ServiceFixture {
    FakeClock clock;
    SubscriptionService subscriptions{identity};
    ScriptedEngine engine;
    std::unique_ptr<VpnProvider> provider;
    std::unique_ptr<SubscriptionRefreshSchedule> schedule;

    ScheduleFixture()
    {
        VpnProviderTimings timings;
        // The provider stamps its loads with this clock. On the system clock, listUpdatedAt()
        // could not be compared with the schedule's idea of now.
        timings.now = [this] { return clock.now(); };
        provider = std::make_unique<VpnProvider>(api.get(), &engine, storage.get(), &subscriptions, nullptr, timings);
        schedule = std::make_unique<SubscriptionRefreshSchedule>(*provider, clock.scheduler,
                                                                 [this] { return clock.now(); });
        signInDirectly();
    }
    ~ScheduleFixture() { awaitTask(storage->clearTokens()); }

    // A null array leaves the header out; an empty but non-null one would send it with an empty
    // value.
    void serve(const QByteArray &interval)
    {
        FakeService::Subscription document = FakeService::defaultSubscription();
        if (!interval.isNull())
            document.headers.append({"profile-update-interval", interval});
        service.setSubscription(document);
    }
    // Counts requests, not successful loads, so an attempt answered with 503 is included.
    qsizetype downloads() const { return service.requestsTo(kDocumentPath).size(); }
    // Moves the clock; true when that started a reload, which is then waited for.
    bool advanceTo(std::chrono::milliseconds when)
    {
        clock.scheduler.advanceTo(when);
        if (!schedule->refreshing())
            return false;
        // The limit is 5000 ms of real time. A reload that never ends gives false and so fails a
        // check that expected one.
        return QTest::qWaitFor([this] { return !schedule->refreshing(); }, 5000);
    }
    std::chrono::milliseconds now() const { return clock.scheduler.now(); }
};

} // namespace

class RefreshScheduleTest : public QObject {
    Q_OBJECT

private slots:
    void intervalFromTheHeader_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<int>("hours");
        QTest::newRow("absent") << QString() << false << 12;
        QTest::newRow("six hours") << "6" << true << 6;
        QTest::newRow("padded") << " 24 " << true << 24;
        // Zero is a valid number below the lower bound and is raised to 1, whereas a negative
        // value counts as unreadable and gives the default of 12.
        QTest::newRow("zero is raised to an hour") << "0" << true << 1;
        QTest::newRow("text") << "soon" << true << 12;
        QTest::newRow("fraction") << "1.5" << true << 12;
        QTest::newRow("negative") << "-3" << true << 12;
        QTest::newRow("empty") << "" << true << 12;
        QTest::newRow("a month is cut to a week") << "720" << true << 168;
        // Too many digits for an integer still means a very long interval, so it ends at the 168 h
        // cap and not at the 12 h default.
        QTest::newRow("beyond any integer") << "99999999999999999999999999" << true << 168;
    }

    void intervalFromTheHeader()
    {
        QFETCH(QString, header);
        QFETCH(bool, sent);
        QFETCH(int, hours);
        QCOMPARE(refreshIntervalFor(sent ? std::optional<QString>(header) : std::nullopt).count(), hours);
    }

    void reloadsWhenTheServiceIntervalHasPassed_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("hours");
        QTest::newRow("service asks for 3 h") << QByteArray("3") << 3;
        QTest::newRow("no header: 12 h") << QByteArray() << 12;
        QTest::newRow("0 h: once an hour") << QByteArray("0") << 1;
    }

    void reloadsWhenTheServiceIntervalHasPassed()
    {
        QFETCH(QByteArray, header);
        QFETCH(int, hours);
        ScheduleFixture f;
        f.serve(header);
        f.schedule->start();

        // Nothing was loaded in this run: the first look loads at once.
        QVERIFY(f.advanceTo(10s));
        QCOMPARE(f.downloads(), 1);
        QCOMPARE(f.provider->listUpdatedAt(), f.clock.now());
        const auto loadedAt = f.now();

        // With a 3 h header and the load at 10 s, nothing may happen at 3 h 9 s and the reload
        // must come at 3 h 10 s.
        QVERIFY(!f.advanceTo(loadedAt + std::chrono::hours(hours) - 1s));
        QVERIFY(f.advanceTo(loadedAt + std::chrono::hours(hours)));
        QCOMPARE(f.downloads(), 2);
        QCOMPARE(f.provider->profiles().size(), 3);
    }

    void loadOfAScreenPostponesTheNextReload()
    {
        ScheduleFixture f;
        f.schedule->start();
        QVERIFY(f.advanceTo(10s));

        QVERIFY(!f.advanceTo(6h));
        awaitTask(f.provider->loadSubscription());
        QCOMPARE(f.schedule->dueAt(), f.clock.now().addSecs(12 * 3600));
        // The first load alone would have been due at 12 h 10 s. Passing that moment up to 17 h 59
        // min without a reload shows that the load at 6 h moved the due time.
        QVERIFY(!f.advanceTo(6h + 12h - 1min));
        QVERIFY(f.advanceTo(6h + 12h));
    }

    void failuresBackOffAndKeepTheList_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");
        QTest::newRow("service down") << 503 << QByteArray("down") << "http_503";
        QTest::newRow("empty list") << 200 << QByteArray() << "empty_subscription";
    }

    void failuresBackOffAndKeepTheList()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        ScheduleFixture f;
        f.schedule->start();
        QVERIFY(f.advanceTo(10s));
        const QDateTime goodLoad = *f.provider->listUpdatedAt();

        FakeService::Subscription broken = FakeService::defaultSubscription();
        broken.status = status;
        broken.body = body;
        f.service.setSubscription(broken);
        auto at = f.now() + 12h;
        QVERIFY(f.advanceTo(at));
        QCOMPARE(f.provider->listFailure(), failure);

        // Retries 1, 5 and 15 minutes apart, then every 15 minutes.
        for (const auto wait : {1min, 5min, 15min, 15min}) {
            QVERIFY(!f.advanceTo(at + wait - 1s));
            QVERIFY(f.advanceTo(at + wait));
            // Each wait counts from the previous attempt: with the first failure at 12 h 10 s, the
            // retries fall 1, 6, 21 and 36 minutes after it.
            at += wait;
        }
        // One good load, the first failure and four retries make six requests.
        QCOMPARE(f.downloads(), 6);
        QCOMPARE(f.provider->profiles().size(), 3);
        // Failed attempts must not touch the time of the last good load, since the list still
        // shown dates from then.
        QCOMPARE(f.provider->listUpdatedAt(), goodLoad);

        // Back in service: the next retry succeeds and the long interval returns.
        f.service.setSubscription(FakeService::defaultSubscription());
        QVERIFY(f.advanceTo(at + 15min));
        QCOMPARE(f.provider->listFailure(), std::nullopt);
        // One minute is the first back-off step, so a reload here would mean the failure count had
        // survived the success.
        QVERIFY(!f.advanceTo(at + 15min + 1min));
        QCOMPARE(f.schedule->dueAt(), f.provider->listUpdatedAt()->addSecs(12 * 3600));
    }

    void wakingUpAfterTheDueTimeReloadsWithinACheck()
    {
        ScheduleFixture f;
        f.schedule->start();
        QVERIFY(f.advanceTo(10s));

        // Asleep for 13 hours: the event loop's time moved by seconds only.
        f.clock.slept = 13h;
        // By the wall clock the list was due at 21:00:10 and it is now 22:01:10, although the
        // scheduler has moved only 70 s. A single 12 h timer would not have fired yet.
        QVERIFY(f.advanceTo(10s + 1min));
        QCOMPARE(f.downloads(), 2);
    }

    void clockSetBackReloads()
    {
        ScheduleFixture f;
        f.schedule->start();
        QVERIFY(f.advanceTo(10s));
        // The wall clock now reads 7:00:10, before the load at 9:00:10. Waiting for the old due
        // time of 21:00:10 would stretch the interval to about 14 h.
        f.clock.slept = -2h;
        QVERIFY(f.advanceTo(10s + 1min));
    }

    void stoppedScheduleLoadsNothing()
    {
        ScheduleFixture f;
        f.schedule->start();
        QVERIFY(f.advanceTo(10s));
        f.schedule->stop();
        QCOMPARE(f.schedule->dueAt(), std::nullopt);
        QVERIFY(!f.advanceTo(48h));
        f.schedule->start();
        // After a restart the first look again comes within 10 s, and the list is by then two days
        // old.
        QVERIFY(f.advanceTo(48h + 10s));
    }
};

QTEST_GUILESS_MAIN(RefreshScheduleTest)
#include "tst_refresh_schedule.moc"
