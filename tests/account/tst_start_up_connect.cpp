// "Connect when MorvaVPN starts": after the sign-in check, the last chosen
// server is chosen again and connected, once, against the stand-in service.
#include "account_fixture.h"

#include "providers/start_up_connect.h"
#include "providers/vpn_provider.h"
#include "services/subscription/subscription_service.h"
#include "ui/gallery/scripted_engine.h"

#include <QTest>

using namespace morva;
using namespace morva::testing;

class StartUpConnectTest : public QObject {
    Q_OBJECT

private slots:
    void connectsToTheLastServerOnce_data()
    {
        QTest::addColumn<QVariant>("autoConnect");
        QTest::addColumn<QString>("lastServer");
        QTest::addColumn<QStringList>("connected");
        QTest::newRow("on, server still offered") << QVariant(true) << "ABD, New York" << QStringList{"ABD, New York"};
        QTest::newRow("on, server gone: first of the list")
            << QVariant(true) << "Gone Away" << QStringList{"Almanya, Frankfurt"};
        QTest::newRow("off") << QVariant(false) << "ABD, New York" << QStringList{};
        // The switch must be stored as a boolean; the text "true" counts as off.
        QTest::newRow("stored as text, not a switch") << QVariant(QStringLiteral("true")) << "ABD, New York"
                                                      << QStringList{};
    }

    void connectsToTheLastServerOnce()
    {
        QFETCH(QVariant, autoConnect);
        QFETCH(QString, lastServer);
        QFETCH(QStringList, connected);
        ServiceFixture f;
        SubscriptionService subscriptions{f.identity};
        ScriptedEngine engine;
        VpnProvider vpn{f.api.get(), &engine, f.storage.get(), &subscriptions, nullptr};
        f.signInDirectly();
        // Both settings have to be stored before signedIn() runs, because it acts on what it finds
        // then.
        awaitTask(f.storage->saveSetting(QStringLiteral("auto_connect"), autoConnect));
        awaitTask(f.storage->saveSetting(QStringLiteral("last_server"), lastServer));

        StartUpConnect startUp(vpn, *f.storage);
        // The test has not loaded a list, so finding the server by name depends on signedIn()
        // getting the list first.
        awaitTask(startUp.signedIn());
        awaitTask(startUp.signedIn());  // a second sign-in of the same run does not connect again
        QStringList names;
        for (const VpnProfile &profile : engine.connectRequests)
            names << profile.name;
        // Comparing the whole list also catches a repeat: a second connect would give two names
        // instead of one.
        QCOMPARE(names, connected);
        awaitTask(f.storage->clearTokens());
    }

    void choiceIsRememberedForTheNextStart()
    {
        ServiceFixture f;
        SubscriptionService subscriptions{f.identity};
        ScriptedEngine engine;
        VpnProvider vpn{f.api.get(), &engine, f.storage.get(), &subscriptions, nullptr};
        f.signInDirectly();
        StartUpConnect startUp(vpn, *f.storage);
        awaitTask(startUp.signedIn());
        awaitTask(vpn.loadSubscription());
        awaitTask(vpn.switchTo(vpn.profiles().at(1)));
        // The setting is polled for, so the test does not depend on it being written by the time
        // switchTo() returns.
        QTRY_COMPARE(awaitTask(f.storage->getSetting(QStringLiteral("last_server"))).toString(),
                     QStringLiteral("Hollanda, Amsterdam"));
        awaitTask(f.storage->clearTokens());
    }
};

QTEST_GUILESS_MAIN(StartUpConnectTest)
#include "tst_start_up_connect.moc"
