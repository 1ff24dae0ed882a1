/*
 * Runs tables of Xray JSON through SingboxConfigBuilder::outboundFor and compares the resulting
 * text, or the failure code, with the expected one. Each table comes from xray_cases.h, and a data
 * slot turns its entries into named rows for the test slot it is paired with. A last test takes
 * the longer way, from a fixture file through SubscriptionParser to the same converter.
 */
#include "xray_cases.h"

#include "services/subscription/subscription_parser.h"

#include <QFile>
#include <QTest>

using namespace morva;
using morva::testing::compact;
using morva::testing::failureCode;
using morva::testing::jsonProfile;

class XrayOutboundTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its data by name, so converts_data has to stay converts plus
    // "_data" or the rows are not fed to it.
    void converts_data();
    void converts();
    void failures_data();
    void failures();
    void fixtureEntriesConvert();
};

void XrayOutboundTest::converts_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("outbound");
    // The values are streamed in the order the columns were added: input goes to "json", then
    // outbound to "outbound".
    for (const auto &row : morva::testing::xrayConversions())
        QTest::newRow(row.name) << row.input << row.outbound;
}

void XrayOutboundTest::converts()
{
    QFETCH(QString, json);
    QFETCH(QString, outbound);
    // Both sides are text, so the order of keys in the expected JSON counts as well as the values.
    QCOMPARE(compact(SingboxConfigBuilder::outboundFor(jsonProfile(json))), outbound);
}

void XrayOutboundTest::failures_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("code");
    for (const auto &row : morva::testing::xrayFailures())
        QTest::newRow(row.name) << row.input << row.code;
}

void XrayOutboundTest::failures()
{
    QFETCH(QString, json);
    QFETCH(QString, code);
    // The lambda delays jsonProfile and outboundFor until failureCode calls it.
    QCOMPARE(failureCode([&] { return SingboxConfigBuilder::outboundFor(jsonProfile(json)); }), code);
}

// The profiles a subscription gives convert as they are stored (compact JSON).
void XrayOutboundTest::fixtureEntriesConvert()
{
    // The macro must expand to a string literal, since it is joined to the file name at compile
    // time.
    QFile file(QStringLiteral(MORVA_SUBSCRIPTION_FIXTURES "/xray_configs.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<VpnProfile> profiles = SubscriptionParser::parseBody(QString::fromUtf8(file.readAll()));
    // QCOMPARE leaves the function on a mismatch, so the indexes below, up to 3, are reached only
    // with four profiles. The third profile is counted but not converted here.
    QCOMPARE(profiles.size(), 4);
    QCOMPARE(compact(SingboxConfigBuilder::outboundFor(profiles[0])),
             QStringLiteral("{\"type\":\"vless\",\"tag\":\"proxy\",\"server\":\"de1.example.net\",\"server_port\":443,"
                            "\"uuid\":\"7d0c1e3a-5b2f-4a8e-9c61-2f4d8b9e0a11\",\"tls\":{\"enabled\":true,"
                            "\"server_name\":\"www.microsoft.com\",\"utls\":{\"enabled\":true,\"fingerprint\":\"chrome\"},"
                            "\"reality\":{\"enabled\":true,\"public_key\":\"Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnAw\","
                            "\"short_id\":\"6ba85179e30d4fc2\"}},\"flow\":\"xtls-rprx-vision\"}"));
    QCOMPARE(compact(SingboxConfigBuilder::outboundFor(profiles[1])),
             QStringLiteral("{\"type\":\"trojan\",\"tag\":\"proxy\",\"server\":\"nl.example.org\",\"server_port\":8443,"
                            "\"password\":\"tr0jan-pass\",\"tls\":{\"enabled\":true,\"server_name\":\"cdn.example.org\","
                            "\"utls\":{\"enabled\":true,\"fingerprint\":\"firefox\"},\"alpn\":[\"h2\",\"http/1.1\"]},"
                            "\"transport\":{\"type\":\"ws\",\"path\":\"/ray\",\"headers\":{\"Host\":\"cdn.example.org\"},"
                            "\"max_early_data\":2560,\"early_data_header_name\":\"Sec-WebSocket-Protocol\"}}"));
    QCOMPARE(compact(SingboxConfigBuilder::outboundFor(profiles[3])),
             QStringLiteral("{\"type\":\"shadowsocks\",\"tag\":\"proxy\",\"server\":\"2001:db8::7\",\"server_port\":8388,"
                            "\"method\":\"chacha20-ietf-poly1305\",\"password\":\"p:a:s:s\"}"));
}

// The test needs no GUI application. The .moc include follows because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(XrayOutboundTest)
#include "tst_xray_outbounds.moc"
