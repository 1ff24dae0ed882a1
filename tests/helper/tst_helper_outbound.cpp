// What a START payload may carry into the root sing-box, and the document written
// around it. No sing-box is installed here: an accepted outbound is answered
// "ERR singbox_missing" after its document has been written.
#include "helper_fixture.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace morva::helper;
using namespace morva::helper::test;
using Json = nlohmann::json;

// nlohmann::json keeps members sorted, so equal values dump to equal texts.
#define COMPARE_JSON(actual, expected) \
    QCOMPARE(QByteArray::fromStdString((actual).dump()), QByteArray::fromStdString(Json(expected).dump()))

namespace {

// An error reply that means success here: it is sent only once the outbound has passed every check
// and the document is on disk.
const QByteArray kAccepted("ERR singbox_missing\n");
const QByteArray kBadOutbound("ERR bad_outbound\n");
const QByteArray kOutboundType("ERR outbound_type\n");

// Gives depth arrays inside each other, so nested(2) is "[[]]". Placed in an object it adds its
// depth to the object's own level.
QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

// A missing file gives a null value, and broken JSON gives a discarded one, since the last
// argument of parse() turns exceptions off. Neither is an object, so the is_object() check in
// documentShape() catches both.
Json readDocument(const HelperFolder& folder)
{
    QFile file(QString::fromStdString(folder.paths().configPath));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return Json::parse(file.readAll().toStdString(), nullptr, false);
}

} // namespace

class TestHelperOutbound : public QObject {
    Q_OBJECT

private slots:
    void outbound_data();
    void outbound();
    void documentShape();
};

// The replies also pin the order of the checks: text that is malformed, too deep or not an object
// is ERR bad_outbound, then the type is judged with ERR outbound_type, and only then the other
// members, again with ERR bad_outbound.
void TestHelperOutbound::outbound_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("reply");

    // What the client produces.
    QTest::newRow("vless reality ws") << QByteArray(R"({"type":"vless","tag":"proxy","server":"a.example","server_port":443,)"
        R"("uuid":"u","tls":{"enabled":true,"server_name":"s","utls":{"enabled":true,"fingerprint":"chrome"},)"
        R"("reality":{"enabled":true,"public_key":"k","short_id":""}},"transport":{"type":"ws","path":"/ws",)"
        R"("headers":{"Host":"h"},"max_early_data":2048,"early_data_header_name":"Sec-WebSocket-Protocol"}})") << kAccepted;
    QTest::newRow("vless flow") << QByteArray(R"({"type":"vless","server":"a","server_port":1,"uuid":"u","flow":"xtls-rprx-vision"})") << kAccepted;
    QTest::newRow("vmess tls grpc") << QByteArray(R"({"type":"vmess","server":"a","server_port":443,"uuid":"u","alter_id":0,)"
        R"("security":"auto","tls":{"enabled":true,"server_name":"s","alpn":["h2","http/1.1"]},)"
        R"("transport":{"type":"grpc","service_name":""}})") << kAccepted;
    QTest::newRow("trojan http") << QByteArray(R"({"type":"trojan","server":"a","server_port":443,"password":"p",)"
        R"("transport":{"type":"http","path":"/","host":["h"]}})") << kAccepted;
    // There is no server or port here, and it is still accepted: the checks judge the members that
    // are present and do not ask for missing ones.
    QTest::newRow("trojan httpupgrade") << QByteArray(R"({"type":"trojan","password":"p","transport":{"type":"httpupgrade","path":"/","host":"h"}})") << kAccepted;
    QTest::newRow("shadowsocks obfs") << QByteArray(R"({"type":"shadowsocks","server":"a","server_port":8388,"method":"aes-256-gcm",)"
        R"("password":"p","plugin":"obfs-local","plugin_opts":"obfs=http;obfs-host=cdn.example"})") << kAccepted;
    QTest::newRow("shadowsocks v2ray-plugin") << QByteArray(R"({"type":"shadowsocks","method":"m","password":"p",)"
        R"("plugin":"v2ray-plugin","plugin_opts":"tls;host=h;path=/p;mode=websocket;mux=4"})") << kAccepted;

    // The type rules.
    QTest::newRow("type in capitals") << QByteArray(R"({"type":"VLESS"})") << kOutboundType;
    // A type that sing-box itself knows, so the daemon must go by its own list of types.
    QTest::newRow("type tor") << QByteArray(R"({"type":"tor"})") << kOutboundType;
    QTest::newRow("type a number") << QByteArray(R"({"type":5})") << kOutboundType;
    QTest::newRow("no type") << QByteArray(R"({"server":"a"})") << kOutboundType;
    QTest::newRow("empty object") << QByteArray("{}") << kOutboundType;
    // Valid JSON, but not an object, so there is no type to judge and the reply differs from that
    // for an empty object.
    QTest::newRow("array") << QByteArray("[1,2]") << kBadOutbound;
    QTest::newRow("bare string") << QByteArray(R"("vless")") << kBadOutbound;
    QTest::newRow("not JSON") << QByteArray("hello") << kBadOutbound;
    // A parser that stops after the first complete value would let this through.
    QTest::newRow("trailing garbage") << QByteArray(R"({"type":"vless"} x)") << kBadOutbound;

    // What sing-box would honour as root but the client never sends.
    QTest::newRow("case variant of type") << QByteArray(R"({"type":"vless","TYPE":"tor"})") << kBadOutbound;
    // An nlohmann::json object holds one value per name, so the repeat no longer shows once the
    // text has become such an object; it has to be noticed before that.
    QTest::newRow("duplicate type") << QByteArray(R"({"type":"tor","type":"vless"})") << kBadOutbound;
    QTest::newRow("nested duplicate") << QByteArray(R"({"type":"vless","tls":{"enabled":true,"enabled":false}})") << kBadOutbound;
    // sing-box would open this file with root's rights, on behalf of a client that may be an
    // ordinary user. The same goes for key_path below.
    QTest::newRow("certificate path") << QByteArray(R"({"type":"vless","tls":{"enabled":true,"certificate_path":"/etc/shadow"}})") << kBadOutbound;
    QTest::newRow("key path") << QByteArray(R"({"type":"trojan","tls":{"enabled":true,"key_path":"/root/k"}})") << kBadOutbound;
    QTest::newRow("netns") << QByteArray(R"({"type":"vless","netns":"/proc/1/ns/net"})") << kBadOutbound;
    QTest::newRow("routing mark") << QByteArray(R"({"type":"vless","routing_mark":1})") << kBadOutbound;
    QTest::newRow("detour") << QByteArray(R"({"type":"vless","detour":"direct"})") << kBadOutbound;
    // The option tls is accepted for this plugin in a row above, so it is cert alone that gets the
    // whole list refused.
    QTest::newRow("plugin cert option") << QByteArray(R"({"type":"shadowsocks","plugin":"v2ray-plugin","plugin_opts":"tls;cert=/etc/shadow"})") << kBadOutbound;
    // This is a raw string, so the decoded value is host=a\;cert=/x. Read with the escape it is
    // one option; split at every semicolon it is two, the second being cert. It must be refused,
    // so that the two readings cannot disagree about what was let through.
    QTest::newRow("plugin option escaped") << QByteArray(R"({"type":"shadowsocks","plugin":"v2ray-plugin","plugin_opts":"host=a\\;cert=/x"})") << kBadOutbound;
    // The permitted options depend on the plugin: obfs=http is accepted above together with
    // obfs-local.
    QTest::newRow("obfs option for v2ray-plugin") << QByteArray(R"({"type":"shadowsocks","plugin":"v2ray-plugin","plugin_opts":"obfs=http"})") << kBadOutbound;
    QTest::newRow("other plugin") << QByteArray(R"({"type":"shadowsocks","plugin":"/bin/sh"})") << kBadOutbound;
    QTest::newRow("plugin options without plugin") << QByteArray(R"({"type":"shadowsocks","plugin_opts":"obfs=http"})") << kBadOutbound;
    // The permitted members depend on the type: uuid passes for vless and vmess, while trojan
    // takes a password.
    QTest::newRow("member of another type") << QByteArray(R"({"type":"trojan","uuid":"u"})") << kBadOutbound;
    // Ports end at 65535.
    QTest::newRow("port out of range") << QByteArray(R"({"type":"vless","server_port":70000})") << kBadOutbound;
    QTest::newRow("port as text") << QByteArray(R"({"type":"vless","server_port":"443"})") << kBadOutbound;
    QTest::newRow("server not text") << QByteArray(R"({"type":"vless","server":["a"]})") << kBadOutbound;
    QTest::newRow("unknown transport") << QByteArray(R"({"type":"vless","transport":{"type":"quic"}})") << kBadOutbound;
    // Host alone is accepted in the first row, so the additional header is what gets this one
    // refused.
    QTest::newRow("ws header other than Host") << QByteArray(R"({"type":"vless","transport":{"type":"ws","headers":{"Host":"h","Cookie":"c"}}})") << kBadOutbound;
    QTest::newRow("alpn not texts") << QByteArray(R"({"type":"vless","tls":{"alpn":[1]}})") << kBadOutbound;
    // Refused for its depth before the type is even looked at.
    QTest::newRow("nested 9 deep") << QByteArray(R"({"type":"tor","x":)") + nested(8) + "}" << kBadOutbound;
    // The object is one level and nested(7) adds seven, which makes 8 and is still allowed, so the
    // check goes on to the type. With nested(8) the row above reaches 9 and never gets that far.
    QTest::newRow("nested 8 deep") << QByteArray(R"({"type":"tor","x":)") + nested(7) + "}" << kOutboundType;
}

void TestHelperOutbound::outbound()
{
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, reply);
    // A new folder for each row, so a document found at the end can only come from this row's
    // request.
    HelperFolder folder(false);
    RunningHelper helper(folder);
    QCOMPARE(sendRequest(folder.paths().socketPath, startRequest(payload)), reply);
    // Only an accepted outbound reaches the document.
    QCOMPARE(QFile::exists(QString::fromStdString(folder.paths().configPath)), reply == kAccepted);
}

void TestHelperOutbound::documentShape()
{
    HelperFolder folder(false);
    RunningHelper helper(folder);
    // The tag is deliberately not "proxy", to show below that the daemon puts its own in its
    // place.
    const QByteArray payload(R"({"type":"vless","tag":"mine","server":"a.example","server_port":443,"uuid":"u",)"
        R"("tls":{"enabled":true,"server_name":"s","alpn":["h2"],"utls":{"enabled":true,"fingerprint":"firefox"}},)"
        R"("transport":{"type":"ws","path":"/ws","headers":{"Host":"h"}}})");
    // The document is written before this reply is sent, so it can be read as soon as the reply is
    // here.
    QCOMPARE(sendRequest(folder.paths().socketPath, startRequest(payload)), kAccepted);

    const Json doc = readDocument(folder);
    QVERIFY(doc.is_object());
    // The six are log, dns, inbounds, outbounds, route and experimental. The count makes an
    // additional section fail although no line below would look at it.
    QCOMPARE(doc.size(), 6u);
    COMPARE_JSON(doc["log"], Json({{"level", "warn"}}));

    // Lookups go to the remote server through the tunnel by default. The local one has no detour
    // and resolves the names sing-box needs itself, such as the VPN server's, which must be known
    // before there is a tunnel.
    const Json expectedDns = {
        {"servers", Json::array({Json{{"tag", "remote"}, {"type", "https"}, {"server", "1.1.1.1"}, {"detour", "proxy"}},
                                 Json{{"tag", "local"}, {"type", "udp"}, {"server", "1.1.1.1"}}})},
        {"final", "remote"},
        {"strategy", "prefer_ipv4"}};
    COMPARE_JSON(doc["dns"], expectedDns);

    QCOMPARE(doc["inbounds"].size(), 1u);
    const Json& tun = doc["inbounds"][0];
    // Seven of the eight members are compared by value below; the count catches an added one.
    QCOMPARE(tun.size(), 8u);
    COMPARE_JSON(tun["mtu"], Json(1500));
    // nlohmann::json treats 1500 and 1500.0 as equal, so the number's kind is checked separately.
    QVERIFY(tun["mtu"].is_number_integer());
    COMPARE_JSON(tun["auto_route"], Json(true));
    COMPARE_JSON(tun["strict_route"], Json(true));
    COMPARE_JSON(tun["address"], Json::array({"172.19.0.1/30", "fdfe:dcba:9876::1/126"}));
    // The kill switch rules let traffic out by this interface name, so both must change together.
    COMPARE_JSON(tun["interface_name"], Json("utun225"));
    COMPARE_JSON(tun["stack"], Json("gvisor"));
    COMPARE_JSON(tun["tag"], Json("tun-in"));

    QCOMPARE(doc["outbounds"].size(), 2u);
    // The expectation is built from the payload itself: apart from the tag, every member must
    // arrive unchanged.
    Json expectedOutbound = Json::parse(payload.toStdString());
    expectedOutbound["tag"] = "proxy";
    COMPARE_JSON(doc["outbounds"][0], expectedOutbound);
    // The route and DNS sections refer to the outbounds by the tags "proxy" and "direct", which is
    // why a client's own tag cannot be kept.
    COMPARE_JSON(doc["outbounds"][1], Json({{"type", "direct"}, {"tag", "direct"}}));

    const Json expectedRoute = {
        {"default_domain_resolver", {{"server", "local"}}},
        {"rules", Json::array({Json{{"action", "sniff"}}, Json{{"protocol", "dns"}, {"action", "hijack-dns"}},
                               Json{{"ip_is_private", true}, {"outbound", "direct"}}})},
        {"final", "proxy"},
        {"auto_detect_interface", true},
        {"default_mark", 0x4d56}};
    COMPARE_JSON(doc["route"], expectedRoute);

    // The clash API answers on loopback only, behind a secret made for each start.
    const Json api = doc["experimental"]["clash_api"];
    QCOMPARE(doc["experimental"].size(), 1u);
    QCOMPARE(api.size(), 2u);
    // A missing member gives an empty text here, which then fails the pattern with a readable
    // message.
    const QString controller = QString::fromStdString(api.value("external_controller", ""));
    // The port has one to five digits and no leading zero, so port 0 is ruled out.
    QVERIFY2(QRegularExpression(QStringLiteral("^127\\.0\\.0\\.1:[1-9][0-9]{0,4}$")).match(controller).hasMatch(),
             qPrintable(controller));
    const QString secret = QString::fromStdString(api.value("secret", ""));
    // 48 hexadecimal digits stand for 24 bytes.
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{48}$")).match(secret).hasMatch(), qPrintable(secret));
    // A second START to the same daemon writes the document anew. The first secret is still at
    // hand for the comparison, since api is a copy held in memory.
    QCOMPARE(sendRequest(folder.paths().socketPath, startRequest(payload)), kAccepted);
    QVERIFY(readDocument(folder)["experimental"]["clash_api"]["secret"] != api["secret"]);
}

QTEST_GUILESS_MAIN(TestHelperOutbound)
#include "tst_helper_outbound.moc"
