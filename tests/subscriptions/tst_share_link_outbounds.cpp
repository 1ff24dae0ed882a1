#include "outbound_test_support.h"

#include "services/subscription/subscription_parser.h"

#include <QFile>
#include <QTest>

using namespace morva;
using morva::testing::compact;
using morva::testing::failureCode;
using morva::testing::linkProfile;

namespace {

QString vmessLink(const QByteArray &json, QByteArray::Base64Options options = QByteArray::Base64Encoding)
{
    return QStringLiteral("vmess://") + QString::fromLatin1(json.toBase64(options));
}

} // namespace

class ShareLinkOutboundTest : public QObject {
    Q_OBJECT

private slots:
    void converts_data();
    void converts();
    void failures_data();
    void failures();
    void fixtureLinksConvert();
    void splitHostPort_data();
    void splitHostPort();
    void helpers();
};

void ShareLinkOutboundTest::converts_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("outbound");

    QTest::newRow("vless ws tls with early data")
        << QStringLiteral("vless://5f3e2a1b@192.0.2.10?type=ws&path=%2Fws%3Fed%3D2048&host=front.example.com"
                          "&security=tls&sni=edge.example.com&fp=firefox&alpn=h2%2C%20http%2F1.1#Amsterdam")
        << QStringLiteral("{\"type\":\"vless\",\"tag\":\"proxy\",\"server\":\"192.0.2.10\",\"server_port\":443,"
                          "\"uuid\":\"5f3e2a1b\",\"tls\":{\"enabled\":true,\"server_name\":\"edge.example.com\","
                          "\"utls\":{\"enabled\":true,\"fingerprint\":\"firefox\"},\"alpn\":[\"h2\",\"http/1.1\"]},"
                          "\"transport\":{\"type\":\"ws\",\"path\":\"/ws\",\"headers\":{\"Host\":\"front.example.com\"},"
                          "\"max_early_data\":2048,\"early_data_header_name\":\"Sec-WebSocket-Protocol\"}}");
    QTest::newRow("vless reality, flow kept on tcp, fingerprint defaults to chrome")
        << QStringLiteral("VLESS://id%2Bx@DE1.Example.NET:8443/?security=reality&pbk=KEY&type=tcp"
                          "&flow=xtls-rprx-vision&sni=&peer=peer.example&unknown=1")
        << QStringLiteral("{\"type\":\"vless\",\"tag\":\"proxy\",\"server\":\"de1.example.net\",\"server_port\":8443,"
                          "\"uuid\":\"id+x\",\"tls\":{\"enabled\":true,\"server_name\":\"peer.example\","
                          "\"utls\":{\"enabled\":true,\"fingerprint\":\"chrome\"},"
                          "\"reality\":{\"enabled\":true,\"public_key\":\"KEY\",\"short_id\":\"\"}},"
                          "\"flow\":\"xtls-rprx-vision\"}");
    QTest::newRow("vless flow dropped with a transport, last value wins, no security")
        << QStringLiteral("vless://u@[2001:DB8::1]:443?type=grpc&type=ws&flow=xtls-rprx-vision&path=")
        << QStringLiteral("{\"type\":\"vless\",\"tag\":\"proxy\",\"server\":\"2001:db8::1\",\"server_port\":443,"
                          "\"uuid\":\"u\",\"transport\":{\"type\":\"ws\",\"path\":\"/\"}}");
    QTest::newRow("vless transport type in capitals is no transport")
        << QStringLiteral("vless://u@h?type=WS&host=x&security=none&flow=f")
        << QStringLiteral("{\"type\":\"vless\",\"tag\":\"proxy\",\"server\":\"h\",\"server_port\":443,\"uuid\":\"u\","
                          "\"flow\":\"f\"}");
    QTest::newRow("trojan grpc, TLS on by default with the host as server name")
        << QStringLiteral("trojan://s3cret%2Bkey@tr.example.org:8443?type=grpc#Trojan")
        << QStringLiteral("{\"type\":\"trojan\",\"tag\":\"proxy\",\"server\":\"tr.example.org\",\"server_port\":8443,"
                          "\"password\":\"s3cret+key\",\"tls\":{\"enabled\":true,\"server_name\":\"tr.example.org\"},"
                          "\"transport\":{\"type\":\"grpc\",\"service_name\":\"\"}}");
    QTest::newRow("trojan security none, h2 transport")
        << QStringLiteral("trojan://p@h:1?security=NONE&type=h2&host=a.example")
        << QStringLiteral("{\"type\":\"trojan\",\"tag\":\"proxy\",\"server\":\"h\",\"server_port\":1,\"password\":\"p\","
                          "\"transport\":{\"type\":\"http\",\"path\":\"/\",\"host\":[\"a.example\"]}}");
    QTest::newRow("trojan httpupgrade, form decoding of the query")
        << QStringLiteral("trojan://p@h:2?type=httpupgrade&host=up.example&path=%2Fup+path&alpn=%2C%20")
        << QStringLiteral("{\"type\":\"trojan\",\"tag\":\"proxy\",\"server\":\"h\",\"server_port\":2,\"password\":\"p\","
                          "\"tls\":{\"enabled\":true,\"server_name\":\"h\"},"
                          "\"transport\":{\"type\":\"httpupgrade\",\"path\":\"/up path\",\"host\":\"up.example\"}}");
    QTest::newRow("ws path with several ed pieces, the last wins")
        << QStringLiteral("vless://u@h?type=ws&path=%2F%3Fed%3D1%26x%3D2%26ed%3D4096")
        << QStringLiteral("{\"type\":\"vless\",\"tag\":\"proxy\",\"server\":\"h\",\"server_port\":443,\"uuid\":\"u\","
                          "\"transport\":{\"type\":\"ws\",\"path\":\"/\",\"max_early_data\":4096,"
                          "\"early_data_header_name\":\"Sec-WebSocket-Protocol\"}}");

    const QByteArray vmess = R"({"add":"vm.example.com","port":"8443","id":"b831","aid":"x","scy":"",)"
                             R"("net":"ws","host":"cdn.example.com","path":"/vm?ed=2560","tls":"tls","alpn":"h2, http/1.1"})";
    const QString vmessOutbound = QStringLiteral(
        "{\"type\":\"vmess\",\"tag\":\"proxy\",\"server\":\"vm.example.com\",\"server_port\":8443,\"uuid\":\"b831\","
        "\"alter_id\":0,\"security\":\"auto\",\"tls\":{\"enabled\":true,\"server_name\":\"cdn.example.com\","
        "\"alpn\":[\"h2\",\"http/1.1\"]},\"transport\":{\"type\":\"ws\",\"path\":\"/vm\","
        "\"headers\":{\"Host\":\"cdn.example.com\"},\"max_early_data\":2560,"
        "\"early_data_header_name\":\"Sec-WebSocket-Protocol\"}}");
    QTest::newRow("vmess ws tls") << vmessLink(vmess) << vmessOutbound;
    QTest::newRow("vmess URL-safe and unpadded")
        << vmessLink(vmess, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) << vmessOutbound;
    QTest::newRow("vmess numeric port, grpc service from path, TLS in capitals is off")
        << vmessLink(R"({"add":"[2001:db8::2]","port":8443,"id":7,"aid":"4","scy":"aes-128-gcm","net":"grpc","path":"svc","tls":"TLS"})")
        << QStringLiteral("{\"type\":\"vmess\",\"tag\":\"proxy\",\"server\":\"2001:db8::2\",\"server_port\":8443,"
                          "\"uuid\":\"7\",\"alter_id\":4,\"security\":\"aes-128-gcm\","
                          "\"transport\":{\"type\":\"grpc\",\"service_name\":\"svc\"}}");
    QTest::newRow("vmess with missing fields")
        << vmessLink(R"({"tls":"tls","fp":"safari"})")
        << QStringLiteral("{\"type\":\"vmess\",\"tag\":\"proxy\",\"server\":\"\",\"server_port\":443,\"uuid\":\"\","
                          "\"alter_id\":0,\"security\":\"auto\",\"tls\":{\"enabled\":true,\"server_name\":\"\","
                          "\"utls\":{\"enabled\":true,\"fingerprint\":\"safari\"}}}");

    const QString ssOutbound = QStringLiteral(
        "{\"type\":\"shadowsocks\",\"tag\":\"proxy\",\"server\":\"ss.example.com\",\"server_port\":8388,"
        "\"method\":\"aes-256-gcm\",\"password\":\"pa:ss\"}");
    QTest::newRow("ss Base64 user-info") << QStringLiteral("ss://YWVzLTI1Ni1nY206cGE6c3M@ss.example.com:8388#A")
                                         << ssOutbound;
    QTest::newRow("ss plain user-info") << QStringLiteral("ss://aes-256-gcm:pa:ss@ss.example.com:8388") << ssOutbound;
    QTest::newRow("ss whole body Base64")
        << QStringLiteral("ss://") + QString::fromLatin1(QByteArray("aes-256-gcm:pa:ss@ss.example.com:8388").toBase64())
               + QStringLiteral("#B")
        << ssOutbound;
    QTest::newRow("ss IPv6 with SIP002 slash and plugin")
        << QStringLiteral("ss://YWVzLTI1Ni1nY206cGE6c3M@[2001:db8::1]:8388/?plugin=obfs-local%3Bobfs%3Dhttp&x=1#C")
        << QStringLiteral("{\"type\":\"shadowsocks\",\"tag\":\"proxy\",\"server\":\"2001:db8::1\",\"server_port\":8388,"
                          "\"method\":\"aes-256-gcm\",\"password\":\"pa:ss\",\"plugin\":\"obfs-local\","
                          "\"plugin_opts\":\"obfs=http\"}");
    QTest::newRow("ss without port, plugin without options")
        << QStringLiteral("ss://m:p@host.example?plugin=v2ray-plugin")
        << QStringLiteral("{\"type\":\"shadowsocks\",\"tag\":\"proxy\",\"server\":\"host.example\",\"server_port\":443,"
                          "\"method\":\"m\",\"password\":\"p\",\"plugin\":\"v2ray-plugin\"}");
}

void ShareLinkOutboundTest::converts()
{
    QFETCH(QString, link);
    QFETCH(QString, outbound);
    QCOMPARE(compact(SingboxConfigBuilder::outboundFor(linkProfile(QStringLiteral("  ") + link + QStringLiteral("\n")))),
             outbound);
}

void ShareLinkOutboundTest::failures_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("code");

    QTest::newRow("blank link, no JSON") << QStringLiteral(" \t ") << QStringLiteral("empty_profile");
    QTest::newRow("socks") << QStringLiteral("socks://dXNlcjpwYXNz@h:1080") << QStringLiteral("unsupported_scheme:socks");
    QTest::newRow("no scheme separator") << QStringLiteral("Hello") << QStringLiteral("unsupported_scheme:hello");
    QTest::newRow("vless without user-info") << QStringLiteral("vless://h:443") << QStringLiteral("missing_uuid");
    QTest::newRow("vless with empty user-info") << QStringLiteral("vless://@h:443") << QStringLiteral("missing_uuid");
    QTest::newRow("trojan without password") << QStringLiteral("trojan://h") << QStringLiteral("missing_password");
    QTest::newRow("reality without key") << QStringLiteral("vless://u@h?security=reality&pbk=")
                                         << QStringLiteral("missing_reality_key");
    QTest::newRow("vless port not digits") << QStringLiteral("vless://u@h:44x") << QStringLiteral("invalid_profile");
    QTest::newRow("vless port above 65535") << QStringLiteral("vless://u@h:65536") << QStringLiteral("invalid_profile");
    QTest::newRow("vless bad IPv6 literal") << QStringLiteral("vless://u@[2001:db8::g]:1")
                                            << QStringLiteral("invalid_profile");
    QTest::newRow("vless unclosed bracket") << QStringLiteral("vless://u@[::1:1") << QStringLiteral("invalid_profile");
    QTest::newRow("vless bad escape in user-info") << QStringLiteral("vless://u%2@h") << QStringLiteral("invalid_profile");
    QTest::newRow("vless bad escape in query") << QStringLiteral("vless://u@h?sni=%G1")
                                               << QStringLiteral("invalid_profile");
    QTest::newRow("vless blank in query") << QStringLiteral("vless://u@h?alpn=h2, h3")
                                          << QStringLiteral("invalid_profile");
    QTest::newRow("trojan two @ signs") << QStringLiteral("trojan://a@b@h") << QStringLiteral("invalid_profile");
    QTest::newRow("trojan user-info not UTF-8") << QStringLiteral("trojan://%C3%28@h")
                                                << QStringLiteral("invalid_profile");
    QTest::newRow("vmess with a name suffix")
        << vmessLink(R"({"add":"h"})") + QStringLiteral("#name") << QStringLiteral("invalid_profile");
    QTest::newRow("vmess JSON array") << vmessLink("[1]") << QStringLiteral("invalid_profile");
    QTest::newRow("vmess not JSON") << vmessLink("add=h") << QStringLiteral("invalid_profile");
    QTest::newRow("vmess not UTF-8") << vmessLink("{\"add\":\"\xff\"}") << QStringLiteral("invalid_profile");
    QTest::newRow("vmess length remainder 1") << QStringLiteral("vmess://abcde") << QStringLiteral("invalid_profile");
    QTest::newRow("vmess port out of range")
        << vmessLink(R"({"add":"h","port":70000})") << QStringLiteral("invalid_profile");
    QTest::newRow("ss without @ even decoded")
        << QStringLiteral("ss://") + QString::fromLatin1(QByteArray("m:p-h:1").toBase64())
        << QStringLiteral("invalid_ss_uri");
    QTest::newRow("ss user-info without colon")
        << QStringLiteral("ss://") + QString::fromLatin1(QByteArray("mp").toBase64()) + QStringLiteral("@h:1")
        << QStringLiteral("invalid_ss_userinfo");
    QTest::newRow("ss unclosed bracket") << QStringLiteral("ss://m:p@[2001:db8::1:8388")
                                         << QStringLiteral("invalid_host");
    QTest::newRow("ss user-info not Base64") << QStringLiteral("ss://m*p@h:1") << QStringLiteral("invalid_profile");
    QTest::newRow("ss bad escape in plugin") << QStringLiteral("ss://m:p@h:1?plugin=a%2")
                                             << QStringLiteral("invalid_profile");
}

void ShareLinkOutboundTest::failures()
{
    QFETCH(QString, link);
    QFETCH(QString, code);
    QCOMPARE(failureCode([&] { return SingboxConfigBuilder::outboundFor(linkProfile(link)); }), code);
}

// Every usable link of the fixture subscription converts; the SOCKS entry is
// offered by the subscription but cannot be connected.
void ShareLinkOutboundTest::fixtureLinksConvert()
{
    QFile file(QStringLiteral(MORVA_SUBSCRIPTION_FIXTURES "/links_crlf.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<VpnProfile> profiles = SubscriptionParser::parseBody(QString::fromUtf8(file.readAll()));
    QStringList types;
    for (const VpnProfile &profile : profiles) {
        if (!profile.usable)
            continue;
        const QString code = failureCode([&] { return SingboxConfigBuilder::outboundFor(profile); });
        if (code.startsWith(QLatin1String("no failure: ")))
            types << QString::fromStdString(SingboxConfigBuilder::outboundFor(profile).at("type").get<std::string>());
        else
            types << code;
    }
    QCOMPARE(types, (QStringList{"vless", "vless", "vmess", "trojan", "shadowsocks", "unsupported_scheme:socks"}));
}

void ShareLinkOutboundTest::splitHostPort_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");

    QTest::newRow("IPv6 with port") << QStringLiteral(" [2001:db8::1]:8388 ") << QStringLiteral("2001:db8::1") << 8388;
    QTest::newRow("IPv6 without port") << QStringLiteral("[::1]") << QStringLiteral("::1") << 443;
    QTest::newRow("IPv6 with text after bracket") << QStringLiteral("[::1]x") << QStringLiteral("::1") << 443;
    QTest::newRow("name without port") << QStringLiteral("h.example") << QStringLiteral("h.example") << 443;
    QTest::newRow("port not a number") << QStringLiteral("h:http") << QStringLiteral("h") << 443;
    QTest::newRow("last colon splits") << QStringLiteral("a:b:80") << QStringLiteral("a:b") << 80;
}

void ShareLinkOutboundTest::splitHostPort()
{
    QFETCH(QString, text);
    QFETCH(QString, host);
    QFETCH(int, port);
    const auto result = SingboxConfigBuilder::splitHostPort(text.toStdString());
    QCOMPARE(QString::fromStdString(result.host), host);
    QCOMPARE(result.port, port);
}

void ShareLinkOutboundTest::helpers()
{
    QCOMPARE(SingboxConfigBuilder::normalizeB64(" a-b_\ncd "), std::string("a+b/cd=="));
    QCOMPARE(SingboxConfigBuilder::normalizeB64("abcde"), std::string("abcde==="));
    QCOMPARE(SingboxConfigBuilder::stripBrackets("[::1]"), std::string("::1"));
    QCOMPARE(SingboxConfigBuilder::stripBrackets("[::1"), std::string("[::1"));
    QVERIFY(!SingboxConfigBuilder::splitCsv(std::optional<std::string_view>(" , ,")).has_value());
    QVERIFY(!SingboxConfigBuilder::splitCsv(nlohmann::ordered_json()).has_value());
    QCOMPARE(*SingboxConfigBuilder::splitCsv(nlohmann::ordered_json::array({" h2 ", "", 3})),
             (SingboxConfigBuilder::TextList{"h2", "3"}));
    QCOMPARE(SingboxConfigBuilder::firstNonEmpty({std::nullopt, std::string(), std::string("b")}, "f"), std::string("b"));
    QCOMPARE(SingboxConfigBuilder::firstNonEmpty({std::nullopt}, "f"), std::string("f"));
    QCOMPARE(SingboxConfigException(QStringLiteral("missing_uuid")).toString(),
             QStringLiteral("SingboxConfigException(missing_uuid)"));
    QVERIFY(!SingboxConfigBuilder::transport("tcp", "h", "/p").has_value());
}

QTEST_GUILESS_MAIN(ShareLinkOutboundTest)
#include "tst_share_link_outbounds.moc"
