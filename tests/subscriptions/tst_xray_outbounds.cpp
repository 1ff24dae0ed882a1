#include "outbound_test_support.h"

#include "services/subscription/subscription_parser.h"

#include <QFile>
#include <QTest>

using namespace morva;
using morva::testing::compact;
using morva::testing::failureCode;
using morva::testing::jsonProfile;

namespace {

// An Xray configuration with `outbound` as its only outbound.
QString config(const char *outbound)
{
    return QStringLiteral("{\"outbounds\":[") + QString::fromUtf8(outbound) + QStringLiteral("]}");
}

QString convert(const QString &json)
{
    return compact(SingboxConfigBuilder::outboundFor(jsonProfile(json)));
}

} // namespace

class XrayOutboundTest : public QObject {
    Q_OBJECT

private slots:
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

    const char *vlessReality =
        R"({"tag":"proxy","protocol":"vless","settings":{"vnext":[{"address":"de1.example.net","port":443,)"
        R"("users":[{"id":"u1","flow":"xtls-rprx-vision"}]}]},"streamSettings":{"network":"tcp","security":"reality",)"
        R"("realitySettings":{"publicKey":"KEY","shortId":"ab"}}})";
    QTest::newRow("direct, vless proxy, blackhole: the vless one")
        << QStringLiteral("{\"outbounds\":[{\"protocol\":\"freedom\",\"tag\":\"direct\"},")
               + QString::fromUtf8(vlessReality) + QStringLiteral(",{\"protocol\":\"blackhole\"}]}")
        << QStringLiteral("{\"type\":\"vless\",\"tag\":\"proxy\",\"server\":\"de1.example.net\",\"server_port\":443,"
                          "\"uuid\":\"u1\",\"tls\":{\"enabled\":true,\"server_name\":\"de1.example.net\","
                          "\"utls\":{\"enabled\":true,\"fingerprint\":\"chrome\"},"
                          "\"reality\":{\"enabled\":true,\"public_key\":\"KEY\",\"short_id\":\"ab\"}},"
                          "\"flow\":\"xtls-rprx-vision\"}");
    QTest::newRow("first proxy-protocol outbound wins over a later proxy tag")
        << QStringLiteral("{\"outbounds\":[\"x\",{\"tag\":\"main\",\"protocol\":\"vmess\",\"settings\":{\"vnext\":"
                          "[{\"address\":\"a\",\"users\":[{\"id\":\"v\"}]}]}},")
               + QString::fromUtf8(vlessReality) + QStringLiteral("]}")
        << QStringLiteral("{\"type\":\"vmess\",\"tag\":\"proxy\",\"server\":\"a\",\"server_port\":443,\"uuid\":\"v\","
                          "\"alter_id\":0,\"security\":\"auto\"}");
    QTest::newRow("vless ws with flow dropped, tls alpn array")
        << config(R"({"tag":"proxy","protocol":"vless","settings":{"vnext":[{"address":"[2001:db8::5]","port":"8443",)"
                  R"("users":[{"id":"u","flow":"xtls-rprx-vision"}]}]},"streamSettings":{"network":"ws","security":"tls",)"
                  R"("tlsSettings":{"alpn":[" h2 ",""," http/1.1"],"fingerprint":"firefox"},)"
                  R"("wsSettings":{"path":"/ray?ed=2560","headers":{"Host":"cdn.example"}}}})")
        << QStringLiteral("{\"type\":\"vless\",\"tag\":\"proxy\",\"server\":\"2001:db8::5\",\"server_port\":8443,"
                          "\"uuid\":\"u\",\"tls\":{\"enabled\":true,\"server_name\":\"[2001:db8::5]\","
                          "\"utls\":{\"enabled\":true,\"fingerprint\":\"firefox\"},\"alpn\":[\"h2\",\"http/1.1\"]},"
                          "\"transport\":{\"type\":\"ws\",\"path\":\"/ray\",\"headers\":{\"Host\":\"cdn.example\"},"
                          "\"max_early_data\":2560,\"early_data_header_name\":\"Sec-WebSocket-Protocol\"}}");
    QTest::newRow("vmess: alpn as text, ws without path, user fields")
        << config(R"({"protocol":"vmess","settings":{"vnext":[{"address":"v.example","port":80,)"
                  R"("users":[{"id":"id","alterId":2,"security":"none"}]}]},"streamSettings":{"network":"ws",)"
                  R"("security":"tls","tlsSettings":{"serverName":"sni.example","alpn":"h2,http/1.1"}}})")
        << QStringLiteral("{\"type\":\"vmess\",\"tag\":\"proxy\",\"server\":\"v.example\",\"server_port\":80,"
                          "\"uuid\":\"id\",\"tls\":{\"enabled\":true,\"server_name\":\"sni.example\","
                          "\"alpn\":[\"h2\",\"http/1.1\"]},\"transport\":{\"type\":\"ws\",\"path\":\"/\"},"
                          "\"alter_id\":2,\"security\":\"none\"}");
    QTest::newRow("trojan with text port, grpc")
        << config(R"({"tag":"proxy","protocol":"trojan","settings":{"servers":[{"address":"t.example","port":"8443",)"
                  R"("password":"pw"}]},"streamSettings":{"network":"grpc","grpcSettings":{"serviceName":"svc"}}})")
        << QStringLiteral("{\"type\":\"trojan\",\"tag\":\"proxy\",\"server\":\"t.example\",\"server_port\":8443,"
                          "\"password\":\"pw\",\"transport\":{\"type\":\"grpc\",\"service_name\":\"svc\"}}");
    QTest::newRow("trojan http with two hosts and an empty path, unknown security")
        << config(R"({"tag":"proxy","protocol":"trojan","settings":{"servers":[{"address":"t","password":"p"}]},)"
                  R"("streamSettings":{"network":"h2","security":"xtls","httpSettings":{"host":["a","b"],"path":""}}})")
        << QStringLiteral("{\"type\":\"trojan\",\"tag\":\"proxy\",\"server\":\"t\",\"server_port\":443,"
                          "\"password\":\"p\",\"transport\":{\"type\":\"http\",\"path\":\"\",\"host\":[\"a\",\"b\"]}}");
    QTest::newRow("httpupgrade, missing fields give null texts")
        << config(R"({"tag":"proxy","protocol":"trojan","settings":{"servers":[{}]},)"
                  R"("streamSettings":{"network":"httpupgrade","httpupgradeSettings":{"host":"up.example"}}})")
        << QStringLiteral("{\"type\":\"trojan\",\"tag\":\"proxy\",\"server\":\"null\",\"server_port\":443,"
                          "\"password\":\"null\",\"transport\":{\"type\":\"httpupgrade\",\"path\":\"/\","
                          "\"host\":\"up.example\"}}");
    QTest::newRow("shadowsocks ignores stream settings")
        << config(R"({"tag":"proxy","protocol":"shadowsocks","settings":{"servers":[{"address":"s","port":8388,)"
                  R"("method":"aes-128-gcm","password":"p"}]},"streamSettings":{"network":"kcp"}})")
        << QStringLiteral("{\"type\":\"shadowsocks\",\"tag\":\"proxy\",\"server\":\"s\",\"server_port\":8388,"
                          "\"method\":\"aes-128-gcm\",\"password\":\"p\"}");
    QTest::newRow("settings and streamSettings of the wrong type count as empty")
        << config(R"({"tag":"proxy","protocol":"vless","settings":{"vnext":[{"address":"a","users":[{"id":"u"}]}]},)"
                  R"("streamSettings":"tls"})")
        << QStringLiteral("{\"type\":\"vless\",\"tag\":\"proxy\",\"server\":\"a\",\"server_port\":443,\"uuid\":\"u\"}");
}

void XrayOutboundTest::converts()
{
    QFETCH(QString, json);
    QFETCH(QString, outbound);
    QCOMPARE(convert(json), outbound);
}

void XrayOutboundTest::failures_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("code");

    QTest::newRow("only direct and blackhole")
        << QStringLiteral("{\"outbounds\":[{\"protocol\":\"freedom\"},{\"protocol\":\"blackhole\",\"tag\":\"block\"}]}")
        << QStringLiteral("xray_no_outbound");
    QTest::newRow("empty object") << QStringLiteral("{}") << QStringLiteral("xray_no_outbound");
    QTest::newRow("top level array") << QStringLiteral("[{\"protocol\":\"vless\"}]") << QStringLiteral("xray_no_outbound");
    QTest::newRow("blank JSON") << QStringLiteral("  \n") << QStringLiteral("empty_profile");
    QTest::newRow("not JSON") << QStringLiteral("{outbounds}") << QStringLiteral("invalid_profile");
    QTest::newRow("outbounds not an array") << QStringLiteral("{\"outbounds\":{}}") << QStringLiteral("invalid_profile");
    QTest::newRow("too deep") << QString(5000, QLatin1Char('[')) << QStringLiteral("invalid_profile");
    QTest::newRow("wireguard tagged proxy")
        << config(R"({"tag":"proxy","protocol":"wireguard"})") << QStringLiteral("xray_unsupported_protocol:wireguard");
    QTest::newRow("proxy tag without protocol") << config(R"({"tag":"proxy"})")
                                                << QStringLiteral("xray_unsupported_protocol:");
    QTest::newRow("vless without vnext") << config(R"({"protocol":"vless","settings":{"vnext":{}}})")
                                         << QStringLiteral("xray_no_vnext");
    QTest::newRow("vnext element not an object") << config(R"({"protocol":"vmess","settings":{"vnext":[1]}})")
                                                 << QStringLiteral("xray_no_vnext");
    QTest::newRow("no users") << config(R"({"protocol":"vless","settings":{"vnext":[{"address":"a","users":[]}]}})")
                              << QStringLiteral("xray_no_user");
    QTest::newRow("trojan without servers") << config(R"({"protocol":"trojan","settings":{}})")
                                            << QStringLiteral("xray_no_server");
    QTest::newRow("kcp network")
        << config(R"({"protocol":"trojan","settings":{"servers":[{"address":"a"}]},"streamSettings":{"network":"kcp"}})")
        << QStringLiteral("xray_unsupported_network:kcp");
    QTest::newRow("network in capitals")
        << config(R"({"protocol":"trojan","settings":{"servers":[{"address":"a"}]},"streamSettings":{"network":"WS"}})")
        << QStringLiteral("xray_unsupported_network:WS");
    QTest::newRow("reality without public key")
        << config(R"({"protocol":"vless","settings":{"vnext":[{"address":"a","users":[{"id":"u"}]}]},)"
                  R"("streamSettings":{"security":"reality","realitySettings":{"shortId":"1"}}})")
        << QStringLiteral("missing_reality_key");
    QTest::newRow("port out of range")
        << config(R"({"protocol":"trojan","settings":{"servers":[{"address":"a","port":-1}]}})")
        << QStringLiteral("invalid_profile");
}

void XrayOutboundTest::failures()
{
    QFETCH(QString, json);
    QFETCH(QString, code);
    QCOMPARE(failureCode([&] { return SingboxConfigBuilder::outboundFor(jsonProfile(json)); }), code);
}

// The profiles a subscription gives convert as they are stored (compact JSON).
void XrayOutboundTest::fixtureEntriesConvert()
{
    QFile file(QStringLiteral(MORVA_SUBSCRIPTION_FIXTURES "/xray_configs.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<VpnProfile> profiles = SubscriptionParser::parseBody(QString::fromUtf8(file.readAll()));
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

QTEST_GUILESS_MAIN(XrayOutboundTest)
#include "tst_xray_outbounds.moc"
