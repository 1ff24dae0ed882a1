// Device identity, the subscription download with its error codes, and
// loading the server list and announcement into VpnProvider.
#include "account_fixture.h"
#include "models/subscription_exception.h"
#include "providers/vpn_provider.h"
#include "ui/gallery/scripted_engine.h"
#include "services/subscription/subscription_service.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace morva;
using namespace morva::testing;
using fake::FakeService;

// Runs the device identity, the subscription download and VpnProvider against a fake HTTP service
// that each test scripts for itself. A test builds its own fixture and sets the replies, with
// setSubscription for the document or setOverride for a path, before the call that should meet
// them. awaitTask then finishes the coroutine, so the checks that follow see its result and the
// requests the service recorded. Failed downloads are compared as strings: a whole code such as
// "http_403", or a prefix such as "network_error: " with a detail behind it. Failed provider loads
// are read from the provider's own state instead. Tests that signed in end with clearTokens.
Q_DECLARE_METATYPE(morva::fake::FakeService::Override)

namespace {

const QString kLoginPath = QStringLiteral("/api/mobile/v1/auth/login");
const QString kSubscriptionPath = QStringLiteral("/api/mobile/v1/vpn/subscription");
// The same path as the end of subscriptionUrl(), so overrides and recorded requests for it concern
// the document itself and not the API call that gives out its address.
const QString kDocumentPath = QStringLiteral("/sub/u-1001");
// 109 bytes in two lines of 53 and 56, each ending in a newline. Other tests rely on this: cutting
// after the first newline leaves one complete link, and spaces can be added behind the last one.
const QByteArray kTwoLinks = "vless://0b1e7f8a@de.example.net:443?type=tcp#Almanya\n"
                             "vless://0b1e7f8a@fi.example.net:443?type=tcp#Finlandiya\n";

// The provider keeps company with the engine and the download service by pointer, so both are
// declared before it: members are built in this order and destroyed in reverse, which makes the
// provider go first.
struct SubscriptionFixture : ServiceFixture {
    SubscriptionService subscriptions{identity};
    ScriptedEngine engine;
    VpnProvider provider{api.get(), &engine, storage.get(), &subscriptions, nullptr};

    SubscriptionFixture() : ServiceFixture(std::chrono::milliseconds(400))
    {
        // The download has a time limit of its own besides the one handed to ServiceFixture. Tests
        // of slow replies count on 400 ms, and tests with large bodies raise it.
        subscriptions.setTimeLimit(std::chrono::milliseconds(400));
    }
    QString subscriptionUrl() const { return service.baseUrl() + QStringLiteral("/sub/u-1001"); }
};

// The services a later start of the program builds on the stores an earlier one left.
struct NextStart {
    // Declaration order is initialisation order here: identity needs storage, and api needs both.
    // The initialiser of subscriptions takes this struct's own identity, not the fixture's.
    StorageService storage;
    DeviceIdentityService identity;
    ApiService api;
    SubscriptionService subscriptions{identity};

    // Only the key store name, the preferences path and the device are shared with the earlier
    // start. Whatever the new services know about it has to come through those.
    NextStart(const StorageFixture &stores, const QString &baseUrl, DeviceInfo &device)
        : storage(std::make_unique<SecretServiceKeyStore>(stores.keyStoreName),
                  std::make_unique<JsonPreferencesStore>(stores.preferencesPath)),
          identity(storage, device), api(baseUrl, storage, identity)
    {
    }
};

QString seenHeader(const QByteArray &name, const QMap<QByteArray, QByteArray> &headers)
{
    // A missing header and an empty one must read differently: "x-ver-os (absent)" against
    // "x-ver-os " with nothing after the space. QMap compares keys byte for byte, so the name has
    // to be in the case the service records.
    if (!headers.contains(name))
        return QString::fromLatin1(name) + QStringLiteral(" (absent)");
    return QString::fromLatin1(name + ' ' + headers.value(name));
}

QString seenField(const char *key, const Json &body)
{
    const auto found = body.find(key);
    // A field of another type than string counts as absent, which also keeps the
    // get<std::string>() below from throwing.
    if (found == body.end() || !found->is_string())
        return QString::fromLatin1(key) + QStringLiteral(" (absent)");
    return QString::fromLatin1(key) + QLatin1Char(' ') + QString::fromStdString(found->get<std::string>());
}

// Signs in and downloads the subscription once; gives the device as the
// stand-in saw it, the sign-in body's fields first, then the download's headers.
QStringList signInAndDownload(const FakeService &service, ApiService &api, SubscriptionService &subscriptions,
                              const QString &subscriptionUrl)
{
    awaitTask(api.login(QString::fromLatin1(FakeService::kUserEmail), QString::fromLatin1(FakeService::kPassword)));
    awaitTask(subscriptions.fetch(subscriptionUrl));
    // Both tasks have finished, so the newest record for each path belongs to this round even when
    // earlier rounds left theirs. constLast() needs at least one record.
    const Json login = service.requestsTo(kLoginPath).constLast().json();
    const auto headers = service.requestsTo(kDocumentPath).constLast().headers;
    // The order is part of the contract: callers take entry 0 as the sign-in's hwid and compare
    // the others by position.
    return {seenField("hwid", login),          seenField("device_model", login),
            seenField("device_platform", login), seenField("device_os", login),
            seenHeader("x-hwid", headers),       seenHeader("x-device-os", headers),
            seenHeader("x-ver-os", headers),     seenHeader("x-device-model", headers)};
}

} // namespace

// The slots are independent tests; one whose name ends in _data fills the rows for the slot of the
// same name.
class SubscriptionFetchTest : public QObject {
    Q_OBJECT

private slots:
    void hwidIsMadeOnceAndReused()
    {
        ServiceFixture f;
        const QString first = awaitTask(f.identity.getOrCreateHwid());
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{40}$")).match(first).hasMatch());
        QCOMPARE(stored(f.storage->getHwid()), first);

        // A second service over the same storage and device plays the next start. It must answer
        // with the saved id instead of making another.
        DeviceIdentityService nextStart(*f.storage, f.device);
        QCOMPARE(awaitTask(nextStart.getOrCreateHwid()), first);
        // Two calls differ, so the id is not computed from the machine. The equal answers above
        // therefore depend on the id having been stored.
        QVERIFY(DeviceIdentityService::generateHwid() != DeviceIdentityService::generateHwid());
    }

    void emptyOrUnreadableHwidIsReplaced()
    {
        ServiceFixture f;
        // An id that is stored but empty counts as none: a new one is made and written over it,
        // which the read below confirms.
        awaitTask(f.storage->setHwid(QString()));
        const QString made = awaitTask(f.identity.getOrCreateHwid());
        QCOMPARE(made.size(), 40);
        QCOMPARE(stored(f.storage->getHwid()), made);

        ServiceFixture locked;
        // With reads and writes both failing, nothing can be loaded or kept, yet the caller still
        // gets an id of full length and no exception. Only the length can be checked, as there is
        // no stored copy to compare with.
        locked.keys->failReads = true;
        locked.keys->failWrites = true;
        QCOMPARE(awaitTask(locked.identity.getOrCreateHwid()).size(), 40);
    }

    void deviceIsDescribedAlikeOnEveryRequestAndAfterARestart()
    {
        SubscriptionFixture f;
        QList<QStringList> rounds;
        for (int round = 0; round < 10; ++round)
            rounds.append(signInAndDownload(f.service, *f.api, f.subscriptions, f.subscriptionUrl()));
        const QStringList first = rounds.constFirst();
        // The form of the id is checked on its own because the comparison below builds its
        // expected list from first[0] and would accept any value there.
        QVERIFY2(QRegularExpression(QStringLiteral("^hwid [0-9a-f]{40}$")).match(first[0]).hasMatch(),
                 qPrintable(first[0]));
        // The id in the sign-in body and the one in the download's header must be the same: "hwid
        // ab..." in entry 0 demands "x-hwid ab..." in entry 4. The system is one field in the
        // body, "Linux 12.5.0", but two headers in the download.
        QCOMPARE(first, (QStringList{first[0], QStringLiteral("device_model ThinkPad X1 Carbon Gen 9"),
                                     QStringLiteral("device_platform linux"), QStringLiteral("device_os Linux 12.5.0"),
                                     QStringLiteral("x-") + first[0], QStringLiteral("x-device-os Linux"),
                                     QStringLiteral("x-ver-os 12.5.0"),
                                     QStringLiteral("x-device-model ThinkPad X1 Carbon Gen 9")}));
        // The second round would show a value that changes once after first use, the tenth one
        // that drifts later.
        QCOMPARE(rounds[1], first);
        QCOMPARE(rounds[9], first);

        // Opened on the fixture's stores while the fixture still lives. The new services must
        // describe the device just as the first ones did, the id included.
        NextStart next(f, f.service.baseUrl(), f.device);
        QCOMPARE(signInAndDownload(f.service, next.api, next.subscriptions, f.subscriptionUrl()), first);
        QCOMPARE(signInAndDownload(f.service, next.api, next.subscriptions, f.subscriptionUrl()), first);
        awaitTask(f.storage->clearTokens());
    }

    void unreadableDeviceUsesFallbacks()
    {
        SubscriptionFixture f;
        // Set before anything has asked for the device, so no description read earlier can hide
        // the fallbacks.
        f.device.fails = true;
        const HeaderList headers = awaitTask(f.identity.subscriptionHeaders());
        // The order of the headers is checked along with their values, since the lines below go by
        // index.
        QCOMPARE(headers.size(), 5);
        QCOMPARE(headers[2], qMakePair(QByteArray("x-device-os"), QByteArray("Unknown")));
        QCOMPARE(headers[3], qMakePair(QByteArray("x-ver-os"), QByteArray()));
        QCOMPARE(headers[4], qMakePair(QByteArray("x-device-model"), QByteArray("Unknown")));

        // The empty version still reaches the service as a header.
        const QStringList device = signInAndDownload(f.service, *f.api, f.subscriptions, f.subscriptionUrl());
        // mid(1) leaves out the id, which is new in each run, but entry 4 is still tied to it
        // through device[0]. The fallbacks are not uniform: the platform is "unknown" in lower
        // case, while device_os and x-ver-os are empty yet present, so neither reads "(absent)".
        QCOMPARE(device.mid(1), (QStringList{QStringLiteral("device_model Unknown"),
                                             QStringLiteral("device_platform unknown"), QStringLiteral("device_os "),
                                             QStringLiteral("x-") + device[0], QStringLiteral("x-device-os Unknown"),
                                             QStringLiteral("x-ver-os "), QStringLiteral("x-device-model Unknown")}));
        awaitTask(f.storage->clearTokens());
    }

    void fetchReadsProfilesAndUsage()
    {
        SubscriptionFixture f;
        const ParsedSubscription parsed = awaitTask(f.subscriptions.fetch(f.subscriptionUrl()));
        QCOMPARE(parsed.profiles.size(), 3);
        QCOMPARE(parsed.profiles[0].name, QStringLiteral("Almanya, Frankfurt"));
        QCOMPARE(parsed.info.profileTitle, QStringLiteral("Morva Test"));
        // 2 GiB used of 10 GiB. 2147483648 is one more than a signed 32-bit integer holds, so a
        // narrower type anywhere on the way would show here.
        QCOMPARE(parsed.info.usedBytes, 2147483648LL);
        QCOMPARE(parsed.info.totalBytes, 10737418240LL);
    }

    void fetchFailureCodes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        // A code that ends in a space is only the start of the expected failure; the others are
        // the whole of it.
        QTest::addColumn<QString>("code");
        const QByteArray placeholder = "vless://id@0.0.0.0:1?type=tcp#App%20not%20supported\n";
        // The status decides before the body is looked at: neither "forbidden" nor an HTML page
        // turns into a parse error. Bytes are wrapped in QByteArray because QTest takes a bare
        // literal as QString, which suits the code column only.
        QTest::newRow("403") << 403 << QByteArray("text/plain") << QByteArray("forbidden") << "http_403";
        QTest::newRow("500") << 500 << QByteArray("text/html") << QByteArray("<html>err</html>") << "http_500";
        QTest::newRow("only placeholders") << 200 << QByteArray("text/plain") << placeholder << "no_usable_profiles";
        QTest::newRow("empty body") << 200 << QByteArray("text/plain") << QByteArray() << "empty_subscription";
        QTest::newRow("invalid json") << 200 << QByteArray("application/json") << QByteArray("[{\"remarks\":")
                                      << "parse_error: ";
        // The bytes 0xff and 0xfe occur nowhere in UTF-8. As the reply names that character set,
        // they must fail the document and not be replaced or read as Latin-1.
        QTest::newRow("bytes invalid in utf-8") << 200 << QByteArray("text/plain; charset=utf-8")
                                                << QByteArray("vless://a@b:1#\xff\xfe") << "parse_error: ";
        // In this row and the next the body is plain ASCII, and the Content-Type header is what
        // cannot be used: first an unknown character set, then a value without the slash of a
        // media type.
        QTest::newRow("unsupported character set") << 200 << QByteArray("text/plain; charset=x-morva-7")
                                                    << QByteArray("text") << "parse_error: ";
        QTest::newRow("unparseable content-type") << 200 << QByteArray("text plain;;") << QByteArray("text")
                                                  << "parse_error: ";
    }

    void fetchFailureCodes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        SubscriptionFixture f;
        f.service.setSubscription({status, contentType, {}, body});
        const QString failure = fetchFailure(f.subscriptions, f.subscriptionUrl());
        // For a prefix the failure must also be longer than it, so a bare "parse_error: " without
        // a detail does not pass.
        if (code.endsWith(QLatin1Char(' ')))
            QVERIFY2(failure.startsWith(code) && failure.size() > code.size(), qPrintable(failure));
        else
            QCOMPARE(failure, code);
    }

    void latin1IsTheDefaultForText()
    {
        SubscriptionFixture f;
        // "é" in Latin-1 is one byte that is invalid alone in UTF-8.
        f.service.setSubscription({200, "text/plain", {}, QByteArray("vless://a@h.example:443?type=tcp#Caf\xe9\n")});
        const ParsedSubscription parsed = awaitTask(f.subscriptions.fetch(f.subscriptionUrl()));
        // The reply names no character set, so byte 0xe9 becomes U+00E9. With charset=utf-8 a
        // stray byte like this is a parse error, as the rows of fetchFailureCodes show.
        QCOMPARE(parsed.profiles[0].name, QStringLiteral("Caf\u00e9"));
    }

    void networkFailures()
    {
        SubscriptionFixture f;
        // 1500 ms is far beyond the fixture's limit of 400 ms, so the client gives up before the
        // reply comes.
        f.service.setOverride(QStringLiteral("/sub/u-1001"), FakeService::Override::slow(1500));
        const QString timedOut = fetchFailure(f.subscriptions, f.subscriptionUrl());
        QVERIFY2(timedOut.startsWith(QStringLiteral("network_error: ")), qPrintable(timedOut));
        // The failure text may end up in front of others, so it must not repeat the part of the
        // address that tells one subscription from another.
        QVERIFY2(!timedOut.contains(QStringLiteral("u-1001")), qPrintable(timedOut));
        // Text that is no URL and a port where the connection is refused give the same code as a
        // timeout; callers need no separate case for them.
        QVERIFY(fetchFailure(f.subscriptions, QStringLiteral("not a url")).startsWith(QStringLiteral("network_error: ")));
        QVERIFY(fetchFailure(f.subscriptions, QStringLiteral("http://127.0.0.1:1/sub/x"))
                    .startsWith(QStringLiteral("network_error: ")));
    }

    void brokenOrOversizedDownloadIsANetworkError_data()
    {
        QTest::addColumn<QByteArray>("document");  // empty: the stand-in's Base64 document
        QTest::addColumn<FakeService::Override>("override");
        QTest::addColumn<QString>("code");
        const QString brokeOff = QStringLiteral("network_error: the reply broke off: ");
        const QString tooLarge = QStringLiteral("network_error: reply too large (over 16 MiB)");

        QTest::newRow("Base64 document breaks off")
            << QByteArray() << FakeService::Override::cutOff(FakeService::defaultSubscription().body.size() / 2)
            << brokeOff;
        // The cut at 53 bytes falls right behind the first newline, so what arrives is a complete
        // list of one server. Only the early end of the transfer tells it from the whole document,
        // and it must not pass as a shorter list.
        QTest::newRow("link list breaks off after one server")
            << kTwoLinks << FakeService::Override::cutOff(kTwoLinks.indexOf('\n') + 1) << brokeOff;

        // The length declared is one byte over the limit while only ten bytes are sent. The
        // refusal thus has to come from the declared length, without waiting for the body.
        FakeService::Override declaredTooLarge{200, "text/plain", QByteArray(SubscriptionService::kMaxReplyBytes + 1, 'A')};
        declaredTooLarge.sendOnly = 10;
        QTest::newRow("declared length over 16 MiB") << QByteArray() << declaredTooLarge << tooLarge;

        // One block is 109 * 512 = 55808 bytes, well within the limit; only its repetition goes
        // over, in the 301st block. Here the client has to count what it receives and stop by
        // itself.
        FakeService::Override endless{200, "text/plain", kTwoLinks.repeated(512)};
        endless.endless = true;
        QTest::newRow("body without end") << QByteArray() << endless << tooLarge;
    }

    void brokenOrOversizedDownloadIsANetworkError()
    {
        QFETCH(QByteArray, document);
        QFETCH(FakeService::Override, override);
        QFETCH(QString, code);
        SubscriptionFixture f;
        // Room for 16 MiB over loopback on a busy machine; a wrong answer comes sooner.
        f.subscriptions.setTimeLimit(std::chrono::seconds(10));
        // Rows with an empty document keep the fake service's default one, or bring their own body
        // in the override.
        if (!document.isEmpty())
            f.service.setSubscription({200, "text/plain", {}, document});
        f.service.setOverride(kDocumentPath, override);
        const QString failure = fetchFailure(f.subscriptions, f.subscriptionUrl());
        // Compared as a prefix because the broken-off message goes on with a detail after the
        // colon.
        QVERIFY2(failure.startsWith(code), qPrintable(failure));
    }

    void documentOfExactlyTheSizeLimitIsRead()
    {
        SubscriptionFixture f;
        f.subscriptions.setTimeLimit(std::chrono::seconds(10));
        QByteArray document = kTwoLinks;
        // Filled up with spaces to the limit exactly, the counterpart of the row that is one byte
        // over: the limit itself is still allowed. The padding after the last newline must not
        // count as a third server.
        document += QByteArray(SubscriptionService::kMaxReplyBytes - document.size(), ' ');
        f.service.setSubscription({200, "text/plain", {}, document});
        QCOMPARE(awaitTask(f.subscriptions.fetch(f.subscriptionUrl())).profiles.size(), 2);
    }

    void noCookieIsKeptOrSent()
    {
        SubscriptionFixture f;
        // Path=/ makes each cookie valid for every path on this host, so a client that kept one
        // would send it with the later requests.
        f.service.setOverride(QStringLiteral("/api/mobile/v1/auth/login"),
                              FakeService::Override::withHeader("Set-Cookie", "api_session=from-login; Path=/", 1));
        f.service.setOverride(kDocumentPath,
                              FakeService::Override::withHeader("Set-Cookie", "sub_session=from-document; Path=/", 1));
        awaitTask(f.api->login(QString::fromLatin1(FakeService::kUserEmail), QString::fromLatin1(FakeService::kPassword)));
        awaitTask(f.subscriptions.fetch(f.subscriptionUrl()));
        // The calls from here on are the ones that could carry a cookie, one for each client that
        // was given one.
        awaitTask(f.api->me());
        awaitTask(f.subscriptions.fetch(f.subscriptionUrl()));

        // Login, download, me() and download again. The exact count also rules out silent repeats
        // and makes sure that the loop below has requests to look at.
        QCOMPARE(f.service.requests().size(), 4);
        for (const FakeService::Recorded &request : f.service.requests())
            QVERIFY2(!request.headers.contains("cookie"), qPrintable(request.path));
        awaitTask(f.storage->clearTokens());
    }

    // --- VpnProvider ---

    void loadKeepsTheSelectionByName()
    {
        SubscriptionFixture f;
        f.signInDirectly();
        awaitTask(f.provider.loadSubscription());
        QCOMPARE(f.provider.profiles().size(), 3);
        // With no choice made before, the first server of the list is selected.
        QCOMPARE(f.provider.selected()->name, QStringLiteral("Almanya, Frankfurt"));
        QCOMPARE(f.provider.subscriptionInfo()->profileTitle, QStringLiteral("Morva Test"));
        QCOMPARE(f.provider.errorCode(), std::nullopt);

        awaitTask(f.provider.switchTo(f.provider.profiles()[2]));
        FakeService::Subscription changed = FakeService::defaultSubscription();
        // The chosen server moves from third to first place and its link changes, so its name is
        // all that can carry the choice over. The percent-encoded %2C%20 in the link is read as
        // the comma and space of that name.
        changed.body = "vless://0b1e7f8a@us.example.net:443?type=tcp&sni=new#ABD%2C%20New%20York\n"
                       "vless://0b1e7f8a@fi.example.net:443?type=tcp#Finlandiya\n";
        f.service.setSubscription(changed);
        awaitTask(f.provider.loadSubscription());
        QCOMPARE(f.provider.selected()->name, QStringLiteral("ABD, New York"));
        // The selection must be the profile just loaded, not the old copy with the same name;
        // otherwise the next connection would use the outdated link.
        QVERIFY(f.provider.selected()->uri->contains(QStringLiteral("sni=new")));

        QCOMPARE(f.provider.lostServer(), std::nullopt);

        // The chosen server left the list: the user is told and Automatic takes over,
        // also on the loads after that.
        changed.body = "vless://0b1e7f8a@fi.example.net:443?type=tcp#Finlandiya\n";
        f.service.setSubscription(changed);
        awaitTask(f.provider.loadSubscription());
        QCOMPARE(f.provider.selected(), std::nullopt);
        QCOMPARE(f.provider.lostServer(), QStringLiteral("ABD, New York"));
        // Without a memory of the loss, this load would look like the very first one and select
        // the first server.
        awaitTask(f.provider.loadSubscription());
        QCOMPARE(f.provider.selected(), std::nullopt);

        // Choosing again ends the notice.
        awaitTask(f.provider.switchTo(f.provider.profiles()[0]));
        QCOMPARE(f.provider.lostServer(), std::nullopt);
        // The new choice also has to survive a load, which shows that the lost name no longer has
        // any effect.
        awaitTask(f.provider.loadSubscription());
        QCOMPARE(f.provider.selected()->name, QStringLiteral("Finlandiya"));
        awaitTask(f.storage->clearTokens());
    }

    void runningTunnelKeepsItsServer()
    {
        SubscriptionFixture f;
        f.signInDirectly();
        awaitTask(f.provider.loadSubscription());
        awaitTask(f.provider.connect());
        // The test plays the engine's part: the provider counts as connected after this report.
        f.engine.report(EngineState::connected);
        QCOMPARE(f.provider.state(), VpnState::connected);

        FakeService::Subscription changed = FakeService::defaultSubscription();
        changed.body = "vless://0b1e7f8a@fi.example.net:443?type=tcp#Finlandiya\n";
        f.service.setSubscription(changed);
        awaitTask(f.provider.loadSubscription());
        QCOMPARE(f.provider.profiles().size(), 1);
        // Here the selected server is missing from the new list, too, but the tunnel is up, so the
        // selection stays. It then names a server that profiles() no longer holds.
        QCOMPARE(f.provider.selected()->name, QStringLiteral("Almanya, Frankfurt"));
        awaitTask(f.storage->clearTokens());
    }

    void failedLoadKeepsTheList_data()
    {
        QTest::addColumn<bool>("apiRefuses");
        QTest::addColumn<QString>("code");
        // The two rows fail at different stages: first the API has no address to give, then the
        // address is known but its server refuses the document.
        QTest::newRow("no subscription at the service") << true << "no_subscription";
        QTest::newRow("subscription server 403") << false << "http_403";
    }

    void failedLoadKeepsTheList()
    {
        QFETCH(bool, apiRefuses);
        QFETCH(QString, code);
        SubscriptionFixture f;
        f.signInDirectly();
        awaitTask(f.provider.loadSubscription());
        if (apiRefuses)
            f.service.setHasSubscription(false);
        else
            f.service.setSubscription({403, "text/plain", {}, "no"});
        // The spy starts after the good load, so the single signal counted below belongs to the
        // failed one.
        QSignalSpy changed(&f.provider, &VpnProvider::changed);
        awaitTask(f.provider.loadSubscription());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(f.provider.errorCode(), code);
        QCOMPARE(f.provider.profiles().size(), 3);
        QCOMPARE(f.provider.selected()->name, QStringLiteral("Almanya, Frankfurt"));
        awaitTask(f.storage->clearTokens());
    }

    void overrideAddressIsUsedWithoutAskingTheApi()
    {
        SubscriptionFixture f;
        awaitTask(f.storage->saveSetting(QStringLiteral("subscription_url_override"), f.subscriptionUrl()));
        awaitTask(f.provider.loadSubscription());
        QCOMPARE(f.provider.profiles().size(), 3);
        // The fixture has not signed in, and still the list loads: the stored address replaces the
        // API call altogether.
        QCOMPARE(f.service.requestsTo(kSubscriptionPath).size(), 0);

        // A number where an address belongs is an error of its own. The provider must not quietly
        // ask the API instead, which the unchanged count of 0 confirms.
        awaitTask(f.storage->saveSetting(QStringLiteral("subscription_url_override"), 5));
        awaitTask(f.provider.loadSubscription());
        QCOMPARE(f.provider.errorCode(), QStringLiteral("subscription_load_failed"));
        QCOMPARE(f.service.requestsTo(kSubscriptionPath).size(), 0);
    }

    void demoModeUsesTheDemoServers()
    {
        SubscriptionFixture f;
        f.provider.setDemoMode(true);
        awaitTask(f.provider.loadSubscription());
        QCOMPARE(f.provider.profiles().size(), 3);
        QCOMPARE(f.provider.selected()->name, QStringLiteral("Almanya, Frankfurt"));
        // In the demo list this server is second, not third as in the fake service's document. The
        // reload must keep the choice here as well.
        awaitTask(f.provider.switchTo(f.provider.profiles()[1]));
        awaitTask(f.provider.loadSubscription());
        QCOMPARE(f.provider.selected()->name, QStringLiteral("ABD, New York"));
        QCOMPARE(f.provider.selected()->rawJson, QStringLiteral("{}"));

        awaitTask(f.provider.loadAnnouncement(QStringLiteral("tr")));
        // Covers the whole test: neither the two loads nor the announcement may reach the network
        // in demo mode.
        QVERIFY(f.service.requests().isEmpty());
    }

    void announcementIsLoadedOrCleared()
    {
        SubscriptionFixture f;
        f.signInDirectly();
        awaitTask(f.provider.loadAnnouncement(QStringLiteral("en")));
        QCOMPARE(f.provider.announcement()->title, QStringLiteral("Maintenance tonight"));
        QCOMPARE(f.service.requestsTo(QStringLiteral("/api/mobile/v1/announcement")).constLast().query,
                 QStringLiteral("locale=en"));

        // Unlike the server list, an announcement does not outlive a failed load: the old one is
        // dropped, and listeners are told once.
        f.service.setOverride(QStringLiteral("/api/mobile/v1/announcement"), FakeService::Override::htmlPage(502));
        QSignalSpy changed(&f.provider, &VpnProvider::changed);
        awaitTask(f.provider.loadAnnouncement(QStringLiteral("en")));
        QCOMPARE(f.provider.announcement(), std::nullopt);
        QCOMPARE(changed.count(), 1);
        awaitTask(f.storage->clearTokens());
    }
};

// The .moc include below must stay, since the Q_OBJECT class is defined in a .cpp file and its
// meta-object code has to be compiled along with it.
QTEST_GUILESS_MAIN(SubscriptionFetchTest)
#include "tst_subscription_fetch.moc"
