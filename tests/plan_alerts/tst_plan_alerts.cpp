// Alerts before the plan runs out. The rules as a table of cases; then whole
// runs of the program's parts against the stand-in service, with the
// preferences in a file that the next run reads again, and time moved by hand.

#include "fake_service.h"
#include "manual_scheduler.h"
#include "recording_notifier.h"

#include "platform/qt/json_preferences_store.h"
#include "platform/qt/memory_stores.h"
#include "providers/auth_provider.h"
#include "providers/plan_alert_rules.h"
#include "providers/plan_alerts.h"
#include "providers/settings_provider.h"
#include "providers/url_launcher.h"
#include "providers/vpn_provider.h"
#include "services/account/api_service.h"
#include "services/account/device_identity_service.h"
#include "services/account/storage_service.h"
#include "services/subscription/subscription_service.h"
#include "ui/gallery/scripted_engine.h"
#include "ui/l10n/app_localizations.h"
#include "ui/l10n/localization_support.h"
#include "ui/notifications/plan_alert_notifications.h"

#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorotask.h>

#include <limits>
#include <memory>

using namespace std::chrono_literals;

namespace morva {

namespace {

using fake::FakeService;

// The LL suffix makes the product 64 bits wide; 10 * kGiB is already more than a 32-bit integer
// holds. The notifications show this unit as "GB".
constexpr qint64 kGiB = 1024LL * 1024 * 1024;
// In seconds, the unit of planOf()'s last argument.
constexpr qint64 kDay = 24 * 3600;
// "No expiry" in the tables.
constexpr qint64 kNoExpiry = std::numeric_limits<qint64>::min();

// Zero on the hand-moved clock. Being fixed, it fixes the dates in the texts too: a plan that ends
// three days later ends on 2026-03-05.
const QDateTime kStart(QDate(2026, 3, 2), QTime(9, 0));

// Names make a failed comparison readable. The switch has no default, so a compiler that checks
// enum switches can point out a new alert that has no name here.
QString nameOf(PlanAlert alert)
{
    switch (alert) {
    case PlanAlert::traffic80: return QStringLiteral("traffic80");
    case PlanAlert::traffic95: return QStringLiteral("traffic95");
    case PlanAlert::expiresIn3Days: return QStringLiteral("expiresIn3Days");
    case PlanAlert::expiresIn1Day: return QStringLiteral("expiresIn1Day");
    }
    return QStringLiteral("?");
}

// Keeps the order of the list, so the rows check the order in which alerts are shown as well as
// which ones.
QStringList namesOf(const QList<PlanAlert> &alerts)
{
    QStringList names;
    for (const PlanAlert alert : alerts)
        names << nameOf(alert);
    return names;
}

// Builds plan data relative to kStart. The marker for no expiry must be caught before the
// addition, as it is not a real offset; 0 and negative offsets are real and mean a plan that ends
// now or has ended.
SubscriptionInfo planOf(qint64 used, qint64 total, qint64 expiresInSeconds)
{
    SubscriptionInfo info;
    info.usedBytes = used;
    info.totalBytes = total;
    if (expiresInSeconds != kNoExpiry)
        info.expiresAt = kStart.addSecs(expiresInSeconds);
    return info;
}

// The subscription document the stand-in serves with these usage figures.
FakeService::Subscription documentWith(const QByteArray &userInfo)
{
    FakeService::Subscription document = FakeService::defaultSubscription();
    // Takes the default usage header out before adding the new one, so the reply has just one. A
    // null argument adds nothing and leaves a reply without usage data.
    document.headers.removeIf([](const auto &header) { return header.first == "subscription-userinfo"; });
    if (!userInfo.isNull())
        document.headers.append({"subscription-userinfo", userInfo});
    return document;
}

// Writes the usage header as the service would send it. The whole usage goes under download, with
// upload at 0, and the expiry is in whole seconds since the epoch.
QByteArray userInfo(qint64 used, qint64 total, const QDateTime &expiry)
{
    return "upload=0; download=" + QByteArray::number(used) + "; total=" + QByteArray::number(total)
           + "; expire=" + QByteArray::number(expiry.toSecsSinceEpoch());
}

// One run of the program: everything is built anew over the same
// preferences file, as after a restart.
struct Run {
    // The parts below are linked by plain pointers and references, so what is used is declared
    // before what uses it.
    std::unique_ptr<StorageService> storage;
    std::unique_ptr<DeviceIdentityService> identity;
    std::unique_ptr<ApiService> api;
    std::unique_ptr<SubscriptionService> subscriptions;
    ScriptedEngine engine;
    std::unique_ptr<VpnProvider> vpn;
    std::unique_ptr<SettingsProvider> settings;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<UrlLauncher> launcher;
    std::unique_ptr<PlanAlerts> alerts;
    std::unique_ptr<PlanAlertNotifications> notifications;

    // Takes the parts down in the reverse of the order in which start() builds them: notifications
    // refer to alerts, settings, auth and launcher, and alerts refer to settings and vpn. The
    // members not named here follow after the body, again last declared first, so the engine and
    // services that vpn points to outlive it.
    ~Run()
    {
        notifications.reset();
        alerts.reset();
        launcher.reset();
        auth.reset();
        settings.reset();
        vpn.reset();
    }
};

// Holds what outlasts a restart of the program: the preferences folder, the service, the clock and
// the record of shown notifications. The run is declared last and so is destroyed first, while the
// things it refers to still exist.
struct AlertsFixture {
    QTemporaryDir folder;
    FakeService service;
    FixedDeviceInfo device;
    ManualScheduler scheduler;
    RecordingNotifier notifier;
    RecordingUrlOpener opener;
    std::unique_ptr<Run> run;

    // QVERIFY can only return from the function it stands in, which would let the test go on after
    // a failed constructor; qFatal ends the program instead.
    AlertsFixture()
    {
        if (!service.listen())
            qFatal("the stand-in service cannot listen");
    }

    // Time passes only when a test moves the scheduler: with it at 24 h this is 3 March, 09:00.
    QDateTime now() const { return kStart.addMSecs(scheduler.now().count()); }

    // Starts the program's parts as a signed-in start would.
    void start(const QString &language = QStringLiteral("en"))
    {
        run = std::make_unique<Run>();
        Run &r = *run;
        // The key store lives in memory and is filled with newly issued tokens at each start, so
        // every run begins signed in. Nothing in it carries over from the run before.
        auto keys = std::make_unique<MemoryKeyStore>();
        const auto [access, refresh] = service.issueTokens(QString::fromLatin1(FakeService::kUserEmail));
        keys->entries = {{QStringLiteral("access_token"), access}, {QStringLiteral("refresh_token"), refresh}};
        // The same file for each run of a fixture. It is the one thing a run leaves to the next,
        // so a record of announced alerts has to pass through it.
        r.storage = std::make_unique<StorageService>(
            std::move(keys), std::make_unique<JsonPreferencesStore>(folder.filePath(QStringLiteral("preferences.json"))));
        r.identity = std::make_unique<DeviceIdentityService>(*r.storage, device);
        r.api = std::make_unique<ApiService>(service.baseUrl(), *r.storage, *r.identity);
        r.subscriptions = std::make_unique<SubscriptionService>(*r.identity);
        VpnProviderTimings timings;
        // The provider and the alerts below read the same hand-moved clock, so they agree on how
        // much time a plan has left.
        timings.now = [this] { return now(); };
        r.vpn = std::make_unique<VpnProvider>(r.api.get(), &r.engine, r.storage.get(), r.subscriptions.get(), nullptr, timings);
        r.settings = std::make_unique<SettingsProvider>(*r.storage, QLocale(QLocale::English));
        // Settings are read and the language is chosen before the alerts exist, so the first
        // notification is already in the right language.
        QCoro::waitFor(r.settings->load());
        QCoro::waitFor(r.settings->setLanguage(language));
        r.auth = std::make_unique<AuthProvider>(*r.api, *r.storage, DemoAccount{});
        r.launcher = std::make_unique<UrlLauncher>(&opener);
        r.alerts = std::make_unique<PlanAlerts>(*r.vpn, *r.settings, *r.storage, scheduler, [this] { return now(); });
        r.alerts->setCheckPeriod(1h);
        // Has to be there before alerts start, because starting can announce something at once,
        // and with nobody listening that notification would be lost.
        r.notifications = std::make_unique<PlanAlertNotifications>(*r.alerts, *r.settings, *r.auth, *r.launcher, notifier);
        QCoro::waitFor(r.alerts->start());
    }
    // The clock, the service and the notifications already shown stay as they are; the language
    // goes back to the default of start(). The plan is not loaded here, so tests call load() next.
    void restart()
    {
        run.reset();
        start();
    }

    // Changes just what the service will answer. The program learns of it with its next load.
    void serve(qint64 used, qint64 total, const QDateTime &expiry)
    {
        service.setSubscription(documentWith(userInfo(used, total, expiry)));
    }
    // Loads the subscription; the titles of the notifications that showed.
    QStringList load()
    {
        // Remembers how many notifications there were, so the result holds the new ones alone and
        // a test can load several times in a row.
        const qsizetype before = notifier.shown.size();
        QCoro::waitFor(run->vpn->loadSubscription());
        // Puts the reason into the log, where it explains the comparison of titles that is likely
        // to fail next.
        if (run->vpn->listFailure())
            qWarning("the subscription did not load: %s", qPrintable(*run->vpn->listFailure()));
        return titlesSince(before);
    }
    // The time is counted from kStart and is not a step: 24h - 1min followed by 24h + 1min moves
    // the clock by two minutes.
    QStringList advanceTo(std::chrono::milliseconds when)
    {
        const qsizetype before = notifier.shown.size();
        scheduler.advanceTo(when);
        return titlesSince(before);
    }
    // The recorder keeps a notification as "title — body", so the part before the first separator
    // is the title. An index equal to the number shown gives an empty list.
    QStringList titlesSince(qsizetype first) const
    {
        QStringList titles;
        for (qsizetype i = first; i < notifier.shown.size(); ++i)
            titles << notifier.shown.at(i).section(QStringLiteral(" — "), 0, 0);
        return titles;
    }
};

const QString kUsed80 = QStringLiteral("You've used 80% of your traffic");
const QString kUsed95 = QStringLiteral("You've used 95% of your traffic");
const QString kEndsIn3Days = QStringLiteral("Your plan ends within 3 days");
const QString kEndsIn1Day = QStringLiteral("Your plan ends within a day");

} // namespace

// Each test that runs the program makes its own AlertsFixture, so no preferences, time or
// notifications pass between tests. The rule and text tests call the functions directly, without a
// service.
class PlanAlertsTest : public QObject {
    Q_OBJECT

private slots:
    // {period} in `announced` stands for the period of the row's plan.
    void rules_data()
    {
        // False stands for no plan data at all, which is different from a plan whose fields are
        // zero. The record in "announced" is what earlier runs left behind.
        QTest::addColumn<bool>("hasInfo");
        QTest::addColumn<qint64>("used");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("expiresIn");
        QTest::addColumn<QStringList>("announced");
        QTest::addColumn<QStringList>("shown");

        // Far outside the three-day mark, so the rows about traffic raise no expiry alert beside
        // the one they test.
        const qint64 month = 30 * kDay;
        const qint64 most = std::numeric_limits<qint64>::max();
        QTest::newRow("no subscription data") << false << 0LL << 0LL << kNoExpiry << QStringList() << QStringList();
        QTest::newRow("no usage header, no expiry") << true << 0LL << 0LL << kNoExpiry << QStringList() << QStringList();
        // A limit of 0, like the negative one in the next row, means no limit, so no share can be
        // worked out, however much was used.
        QTest::newRow("unlimited, much used") << true << 500 * kGiB << 0LL << month << QStringList() << QStringList();
        QTest::newRow("negative limit is unlimited") << true << 9 * kGiB << -1LL << month << QStringList() << QStringList();
        // 7999 of 10000 is 79.99 %, which must not be rounded up to the mark; 8000 in the next row
        // reaches it exactly and counts.
        QTest::newRow("just under 80 %") << true << 7999LL << 10000LL << month << QStringList() << QStringList();
        QTest::newRow("exactly 80 %") << true << 8000LL << 10000LL << month << QStringList() << QStringList{"traffic80"};
        QTest::newRow("94 %") << true << 94LL << 100LL << month << QStringList() << QStringList{"traffic80"};
        // When both marks were passed unseen, the higher one speaks for both: one notification,
        // not two.
        QTest::newRow("97 % first seen: only the 95 % one") << true << 97LL << 100LL << month << QStringList()
                                                           << QStringList{"traffic95"};
        QTest::newRow("97 % after the 80 % one") << true << 97LL << 100LL << month
                                                 << QStringList{"traffic80@{period}"} << QStringList{"traffic95"};
        // Usage above a mark that this period has already announced stays silent.
        QTest::newRow("97 % after the 95 % one") << true << 97LL << 100LL << month
                                                 << QStringList{"traffic95@{period}", "traffic80@{period}"}
                                                 << QStringList();
        QTest::newRow("above the limit") << true << 150LL << 100LL << month << QStringList() << QStringList{"traffic95"};
        // Used and total are both the largest 64-bit number, which is 100 %. Multiplying either by
        // 100 to get the share would overflow.
        QTest::newRow("counts near the integer limit") << true << most << most << month << QStringList()
                                                       << QStringList{"traffic95"};
        QTest::newRow("negative usage") << true << -50LL << 100LL << month << QStringList() << QStringList();
        QTest::newRow("80 % with no expiry") << true << 85LL << 100LL << kNoExpiry << QStringList()
                                            << QStringList{"traffic80"};
        // The record belongs to another end date, so it does not silence the alert for this plan.
        QTest::newRow("announced in an earlier period") << true << 85LL << 100LL << month
                                                        << QStringList{"traffic80@12345"} << QStringList{"traffic80"};
        // An entry that is not in the expected form is passed over; it neither blocks the alert
        // nor stops the decision.
        QTest::newRow("unreadable record") << true << 85LL << 100LL << month << QStringList{"garbage"}
                                           << QStringList{"traffic80"};
        QTest::newRow("four days left") << true << 0LL << 100LL << 4 * kDay << QStringList() << QStringList();
        // The mark itself is included: 259200 seconds left is enough for the alert.
        QTest::newRow("exactly three days left") << true << 0LL << 100LL << 3 * kDay << QStringList()
                                                 << QStringList{"expiresIn3Days"};
        QTest::newRow("two days left") << true << 0LL << 100LL << 2 * kDay << QStringList()
                                       << QStringList{"expiresIn3Days"};
        // 72000 seconds is inside both marks; as with traffic, only the more urgent alert is
        // shown.
        QTest::newRow("20 hours left, first seen: only the one-day one")
            << true << 0LL << 100LL << 20 * 3600LL << QStringList() << QStringList{"expiresIn1Day"};
        QTest::newRow("20 hours left after the three-day one") << true << 0LL << 100LL << 20 * 3600LL
                                                               << QStringList{"expiry3d@{period}"}
                                                               << QStringList{"expiresIn1Day"};
        QTest::newRow("20 hours left, both announced") << true << 0LL << 100LL << 20 * 3600LL
                                                       << QStringList{"expiry3d@{period}", "expiry1d@{period}"}
                                                       << QStringList();
        // Together with the next row: at 0 seconds left or fewer the plan is over, and a warning
        // that it will end makes no sense.
        QTest::newRow("expired a second ago") << true << 0LL << 100LL << -1LL << QStringList() << QStringList();
        QTest::newRow("expires this very second") << true << 0LL << 100LL << 0LL << QStringList() << QStringList();
        // Traffic and expiry are decided separately, so both can come at once, traffic first.
        QTest::newRow("both kinds at once") << true << 96LL << 100LL << 12 * 3600LL << QStringList()
                                            << QStringList{"traffic95", "expiresIn1Day"};
    }

    void rules()
    {
        QFETCH(bool, hasInfo);
        QFETCH(qint64, used);
        QFETCH(qint64, total);
        QFETCH(qint64, expiresIn);
        QFETCH(QStringList, announced);
        QFETCH(QStringList, shown);
        const std::optional<SubscriptionInfo> info =
            hasInfo ? std::optional(planOf(used, total, expiresIn)) : std::nullopt;
        // A period is named by the plan's end in seconds since the epoch, or "none" without one.
        // The record uses this name, so the table cannot spell it out and has {period} instead.
        const QString period = info && info->expiresAt ? QString::number(info->expiresAt->toSecsSinceEpoch())
                                                       : QStringLiteral("none");
        announced.replaceInStrings(QStringLiteral("{period}"), period);

        const PlanAlertDecision first = decidePlanAlerts(info, kStart, announced);
        QCOMPARE(namesOf(first.show), shown);
        // What was decided once is not decided again from its own record.
        const PlanAlertDecision again = decidePlanAlerts(info, kStart, first.announced);
        QCOMPARE(namesOf(again.show), QStringList());
        // The record must settle after one decision; if it grew or changed order, it would be
        // different after each check.
        QCOMPARE(again.announced, first.announced);
    }

    // The end date stays the same through the whole test, so everything happens within one period.
    void onceAcrossRestarts()
    {
        AlertsFixture f;
        const QDateTime expiry = kStart.addDays(30);
        f.start();
        // 8.5 of 10 is 85 %: over the first mark and below the second.
        f.serve(8 * kGiB + kGiB / 2, 10 * kGiB, expiry);
        QCOMPARE(f.load(), QStringList{kUsed80});
        QCOMPARE(f.notifier.shown.last(),
                 kUsed80 + QStringLiteral(" — 8.5 GB of 10.0 GB used. Renew your plan to stay connected."));
        QCOMPARE(f.load(), QStringList());

        f.restart();
        // The new run has nothing in memory, so its silence must come from the preferences file.
        QCOMPARE(f.load(), QStringList());

        // 9.5 of 10 is exactly 95 %, the second mark.
        f.serve(9 * kGiB + kGiB / 2, 10 * kGiB, expiry);
        QCOMPARE(f.load(), QStringList{kUsed95});
        f.restart();
        QCOMPARE(f.load(), QStringList());
        // 110 % is past the limit, but the alert for the last mark was given in this period and no
        // further one follows.
        f.serve(11 * kGiB, 10 * kGiB, expiry);
        QCOMPARE(f.load(), QStringList());
    }

    // The plan ends 96 hours after the start, so the three-day mark falls at 24 h and the one-day
    // mark at 72 h. The clock stops a minute after each.
    void expiryAlertsComeByTheClock()
    {
        AlertsFixture f;
        f.start();
        f.serve(0, 10 * kGiB, kStart.addDays(4));
        QCOMPARE(f.load(), QStringList());
        // No reload on the way: the alerts' own timer sees the marks pass.
        QCOMPARE(f.advanceTo(24h - 1min), QStringList());
        QCOMPARE(f.advanceTo(24h + 1min), QStringList{kEndsIn3Days});
        // The clock stays at 24h + 1min over the restart. The new run must keep quiet about the
        // three-day mark and still see the next one.
        f.restart();
        QCOMPARE(f.load(), QStringList());
        QCOMPARE(f.advanceTo(72h + 1min), QStringList{kEndsIn1Day});
        // A plan that has run out gets no more alerts.
        QCOMPARE(f.advanceTo(96h + 1min), QStringList());
        // A fresh load of the plan that has ended must not bring the alert back either.
        QCOMPARE(f.load(), QStringList());
    }

    // Two things open a new period: the usage falling back with the same end date, and a new end
    // date. The clock stays at kStart throughout.
    void aNewPeriodRearms()
    {
        AlertsFixture f;
        f.start();
        const QDateTime expiry = kStart.addDays(2);
        // 90 % used and two days left, so one alert of each kind is due.
        f.serve(9 * kGiB, 10 * kGiB, expiry);
        QCOMPARE(f.load(), (QStringList{kUsed80, kEndsIn3Days}));

        // The service reset the counter for a new billing period.
        f.serve(kGiB, 10 * kGiB, expiry);
        // This load at 10 % is a needed step: the program has to see the low figure to know that
        // the counter began again.
        QCOMPARE(f.load(), QStringList());
        f.serve(8 * kGiB, 10 * kGiB, expiry);
        // Just the traffic alert returns at 80 %. The end date has not changed, so the expiry
        // alert remains spent.
        QCOMPARE(f.load(), QStringList{kUsed80});
        f.restart();
        QCOMPARE(f.load(), QStringList());

        // Renewed for a short while: the new end date is a new period.
        f.serve(8 * kGiB, 10 * kGiB, expiry.addDays(1));
        // The plan now ends exactly three days after kStart, which is still inside the mark, so
        // both alerts are due again under the new date.
        QCOMPARE(f.load(), (QStringList{kUsed80, kEndsIn3Days}));
        f.restart();
        QCOMPARE(f.load(), QStringList());
    }

    // An alert that could not be shown must not be recorded as announced, or the user would miss
    // it for the rest of the period.
    void nothingIsSpentWhileNotificationsAreOffOrSignedOut()
    {
        AlertsFixture f;
        f.start();
        QCoro::waitFor(f.run->settings->set(QStringLiteral("notifications"), false));
        f.serve(9 * kGiB, 10 * kGiB, kStart.addDays(30));
        QCOMPARE(f.load(), QStringList());
        QCoro::waitFor(f.run->settings->set(QStringLiteral("notifications"), true));
        // Turning notifications on is enough: the alert appears from the plan already loaded,
        // without another load. Counting from 0 looks at everything shown so far.
        QCOMPARE(f.titlesSince(0), QStringList{kUsed80});

        // Stands for signing out: the provider still loads the plan, but the alerts do not act on
        // it.
        f.run->alerts->stop();
        f.serve(10 * kGiB, 10 * kGiB, kStart.addDays(30));
        QCOMPARE(f.load(), QStringList());
        QCoro::waitFor(f.run->alerts->start());
        // Skips the one notification from before. At 100 % the alert for the 95 % mark has a
        // different title, because "95%" would be misleading.
        QCOMPARE(f.titlesSince(1), QStringList{QStringLiteral("Your traffic is used up")});
    }

    void renewOpensThePlanInTheWebSession()
    {
        AlertsFixture f;
        f.start();
        f.serve(9 * kGiB, 10 * kGiB, kStart.addDays(30));
        QCOMPARE(f.load(), QStringList{kUsed80});
        // The recorder writes an action as its identifier and its label; the identifier is what
        // comes back when the button is pressed.
        QCOMPARE(f.notifier.actions.last(), QStringLiteral("renew-plan: Renew Plan"));

        // An unknown action has to be ignored. It goes first, so a page opened for it would make
        // the count below 2, or put a wrong address first.
        f.notifier.invoke(QStringLiteral("something-else"));
        f.notifier.invoke(QStringLiteral("renew-plan"));
        // The address is opened some time after the press, once the event loop has run, so the
        // check repeats until it holds or times out.
        QTRY_COMPARE(f.opener.opened.size(), 1);
        const QUrl opened = f.opener.opened.first();
        // The query holds a session value that differs between runs, so the address is compared
        // without it and the query is checked by its beginning.
        QCOMPARE(opened.adjusted(QUrl::RemoveQuery), QUrl(f.service.baseUrl() + QStringLiteral("/web/subscription")));
        QVERIFY(opened.query().startsWith(QStringLiteral("session=")));
    }

    void textsInEachLanguage_data()
    {
        QTest::addColumn<QString>("language");
        // The enum travels through the table as an int, a type Qt Test already knows, and is cast
        // back in the test.
        QTest::addColumn<int>("alert");
        QTest::addColumn<qint64>("used");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("action");
        // Multiplying before dividing keeps the fraction: 96 * kGiB / 10 is 9.6 units, while 96 /
        // 10 on its own would give 9.
        QTest::newRow("en, 95 %") << "en" << int(PlanAlert::traffic95) << 96 * kGiB / 10 << "You've used 95% of your traffic"
                                  << "9.6 GB of 10.0 GB used. Renew your plan to stay connected." << "Renew Plan";
        // The alert is the one for 95 %, but 12 of 10 is past the limit, so the title says that
        // the traffic is gone.
        QTest::newRow("ru, used up") << "ru" << int(PlanAlert::traffic95) << 12 * kGiB << "Трафик израсходован"
                                     << "Использовано 12.0 GB из 10.0 GB. Продлите план, чтобы оставаться на связи."
                                     << "Продлить план";
        // Turkish writes the percent sign before the number and here names the total before the
        // usage. The "%80" is plain text and must not be taken for a numbered placeholder.
        QTest::newRow("tr, 80 %") << "tr" << int(PlanAlert::traffic80) << 8 * kGiB
                                  << "Trafiğinizin %80 kadarını kullandınız"
                                  << "10.0 GB trafiğin 8.0 GB kadarı kullanıldı. Bağlı kalmak için planınızı yenileyin."
                                  << "Planı Yenile";
        QTest::newRow("en, three days") << "en" << int(PlanAlert::expiresIn3Days) << 0LL << "Your plan ends within 3 days"
                                        << "End date: 2026-03-05. Renew your plan to stay connected." << "Renew Plan";
        // The alert is handed over directly, not decided from the plan, so the date can be three
        // days ahead although the title speaks of one day.
        QTest::newRow("ru, a day") << "ru" << int(PlanAlert::expiresIn1Day) << 0LL
                                   << "Ваш план закончится в течение суток"
                                   << "Дата окончания: 2026-03-05. Продлите план, чтобы оставаться на связи."
                                   << "Продлить план";
        QTest::newRow("tr, a day") << "tr" << int(PlanAlert::expiresIn1Day) << 0LL << "Planınız bir gün içinde sona eriyor"
                                   << "Bitiş tarihi: 2026-03-05. Bağlı kalmak için planınızı yenileyin."
                                   << "Planı Yenile";
    }

    void textsInEachLanguage()
    {
        QFETCH(QString, language);
        QFETCH(int, alert);
        QFETCH(qint64, used);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QString, action);
        // The limit and the end date are the same for all rows, which is why each traffic text
        // says 10.0 GB and each expiry text 2026-03-05.
        SubscriptionInfo info = planOf(used, 10 * kGiB, 3 * kDay);
        const PlanAlertText text = planAlertText(PlanAlert(alert), info, appLocalizationsOrEnglish(language));
        QCOMPARE(text.title, title);
        QCOMPARE(text.body, body);
        QCOMPARE(appLocalizationsOrEnglish(language).planAlertRenew(), action);
    }
};

} // namespace morva

// The parts under test need an event loop but no windows, as notifications and opened addresses
// are merely recorded, so the tests also run without a display.
QTEST_GUILESS_MAIN(morva::PlanAlertsTest)
#include "tst_plan_alerts.moc"
