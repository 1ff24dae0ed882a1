/*
 * Supplies two tables as plain data: inputs with the exact outbound text expected, and inputs with
 * the exact failure code expected. Most inputs are a single outbound wrapped by xrayConfig, while
 * those that test the choice between several outbounds, or a malformed top level, are written out
 * whole. The functions are inline so that more than one test program source can include the
 * header, and each call builds a fresh list. Read together, the tables pin down which outbound is
 * picked, which defaults fill gaps, and which values are refused instead of being passed on.
 */
#pragma once

// Xray configurations with the outbound each converts to, and configurations
// that fail with their code. The converter's test checks them; the contract
// test runs every outbound they produce through the helper daemon's own check.
#include "outbound_test_support.h"

#include <QList>
#include <QString>

namespace morva::testing {

// An Xray configuration with `outbound` as its only outbound.
inline QString xrayConfig(const char *outbound)
{
    // The argument is pasted in as text and is not parsed, so a broken fragment gives a broken
    // configuration and shows up only when the converter reads it. With {"tag":"proxy"} the result
    // is {"outbounds":[{"tag":"proxy"}]}. It takes a const char pointer, which lets callers pass
    // raw string literals split over several source lines; those pieces are joined by the compiler
    // before the call.
    return QStringLiteral("{\"outbounds\":[") + QString::fromUtf8(outbound) + QStringLiteral("]}");
}

// Every row holds a name, the input and the expected outbound, in that order. The expected text is
// compared exactly, so a key that moves or a default that changes breaks a row. The tag in the
// result is "proxy" whatever the input calls it: the vmess outbound tagged "main" comes out with
// that tag too. A new row needs a name that tells it from the others in the test output, and its
// outbound must also be one the contract test accepts, because the same list feeds both.
inline QList<ConversionCase> xrayConversions()
{
    // Shared by the first two rows: in one it is the outbound that must be picked, in the other
    // the one that must lose to an earlier vmess outbound despite its "proxy" tag. It gives
    // neither a server name nor a fingerprint, so the first row also shows the defaults for
    // reality: server_name becomes the address, de1.example.net, and the fingerprint becomes
    // chrome. Adding either field here would remove that coverage.
    const char *vlessReality =
        R"({"tag":"proxy","protocol":"vless","settings":{"vnext":[{"address":"de1.example.net","port":443,)"
        R"("users":[{"id":"u1","flow":"xtls-rprx-vision"}]}]},"streamSettings":{"network":"tcp","security":"reality",)"
        R"("realitySettings":{"publicKey":"Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnAw","shortId":"ab"}}})";
    // Several rows rest on small differences. A path of "/ray?ed=2560" is split into path "/ray"
    // and max_early_data 2560, with a header name added. A missing path becomes "/", but an empty
    // one stays empty. The address "[2001:db8::5]" loses its brackets as server and keeps them as
    // server_name. A port given as the text "8443" becomes a number, and a missing one becomes
    // 443. In alpn, " h2 " is trimmed and "" is dropped. The flow is kept for vless over tcp with
    // reality and dropped over ws.
    return {
        {"direct, vless proxy, blackhole: the vless one",
         QStringLiteral("{\"outbounds\":[{\"protocol\":\"freedom\",\"tag\":\"direct\"},")
             + QString::fromUtf8(vlessReality) + QStringLiteral(",{\"protocol\":\"blackhole\"}]}"),
         QStringLiteral("{\"type\":\"vless\",\"tag\":\"proxy\",\"server\":\"de1.example.net\",\"server_port\":443,"
                        "\"uuid\":\"u1\",\"tls\":{\"enabled\":true,\"server_name\":\"de1.example.net\","
                        "\"utls\":{\"enabled\":true,\"fingerprint\":\"chrome\"},"
                        "\"reality\":{\"enabled\":true,\"public_key\":\"Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnAw\","
                        "\"short_id\":\"ab\"}},\"flow\":\"xtls-rprx-vision\"}")},
        {"first proxy-protocol outbound wins over a later proxy tag",
         QStringLiteral("{\"outbounds\":[\"x\",{\"tag\":\"main\",\"protocol\":\"vmess\",\"settings\":{\"vnext\":"
                        "[{\"address\":\"a\",\"users\":[{\"id\":\"v\"}]}]}},")
             + QString::fromUtf8(vlessReality) + QStringLiteral("]}"),
         QStringLiteral("{\"type\":\"vmess\",\"tag\":\"proxy\",\"server\":\"a\",\"server_port\":443,\"uuid\":\"v\","
                        "\"alter_id\":0,\"security\":\"auto\"}")},
        {"vless ws with flow dropped, tls alpn array",
         xrayConfig(R"({"tag":"proxy","protocol":"vless","settings":{"vnext":[{"address":"[2001:db8::5]","port":"8443",)"
                    R"("users":[{"id":"u","flow":"xtls-rprx-vision"}]}]},"streamSettings":{"network":"ws","security":"tls",)"
                    R"("tlsSettings":{"alpn":[" h2 ",""," http/1.1"],"fingerprint":"firefox"},)"
                    R"("wsSettings":{"path":"/ray?ed=2560","headers":{"Host":"cdn.example"}}}})"),
         QStringLiteral("{\"type\":\"vless\",\"tag\":\"proxy\",\"server\":\"2001:db8::5\",\"server_port\":8443,"
                        "\"uuid\":\"u\",\"tls\":{\"enabled\":true,\"server_name\":\"[2001:db8::5]\","
                        "\"utls\":{\"enabled\":true,\"fingerprint\":\"firefox\"},\"alpn\":[\"h2\",\"http/1.1\"]},"
                        "\"transport\":{\"type\":\"ws\",\"path\":\"/ray\",\"headers\":{\"Host\":\"cdn.example\"},"
                        "\"max_early_data\":2560,\"early_data_header_name\":\"Sec-WebSocket-Protocol\"}}")},
        {"vmess: alpn as text, ws without path, user fields",
         xrayConfig(R"({"protocol":"vmess","settings":{"vnext":[{"address":"v.example","port":80,)"
                    R"("users":[{"id":"id","alterId":2,"security":"none"}]}]},"streamSettings":{"network":"ws",)"
                    R"("security":"tls","tlsSettings":{"serverName":"sni.example","alpn":"h2,http/1.1"}}})"),
         QStringLiteral("{\"type\":\"vmess\",\"tag\":\"proxy\",\"server\":\"v.example\",\"server_port\":80,"
                        "\"uuid\":\"id\",\"tls\":{\"enabled\":true,\"server_name\":\"sni.example\","
                        "\"alpn\":[\"h2\",\"http/1.1\"]},\"transport\":{\"type\":\"ws\",\"path\":\"/\"},"
                        "\"alter_id\":2,\"security\":\"none\"}")},
        {"trojan with text port, grpc",
         xrayConfig(R"({"tag":"proxy","protocol":"trojan","settings":{"servers":[{"address":"t.example","port":"8443",)"
                    R"("password":"pw"}]},"streamSettings":{"network":"grpc","grpcSettings":{"serviceName":"svc"}}})"),
         QStringLiteral("{\"type\":\"trojan\",\"tag\":\"proxy\",\"server\":\"t.example\",\"server_port\":8443,"
                        "\"password\":\"pw\",\"transport\":{\"type\":\"grpc\",\"service_name\":\"svc\"}}")},
        {"trojan http with two hosts and an empty path, unknown security",
         xrayConfig(R"({"tag":"proxy","protocol":"trojan","settings":{"servers":[{"address":"t","password":"p"}]},)"
                    R"("streamSettings":{"network":"h2","security":"xtls","httpSettings":{"host":["a","b"],"path":""}}})"),
         QStringLiteral("{\"type\":\"trojan\",\"tag\":\"proxy\",\"server\":\"t\",\"server_port\":443,"
                        "\"password\":\"p\",\"transport\":{\"type\":\"http\",\"path\":\"\",\"host\":[\"a\",\"b\"]}}")},
        {"httpupgrade, missing fields give null texts",
         xrayConfig(R"({"tag":"proxy","protocol":"trojan","settings":{"servers":[{}]},)"
                    R"("streamSettings":{"network":"httpupgrade","httpupgradeSettings":{"host":"up.example"}}})"),
         QStringLiteral("{\"type\":\"trojan\",\"tag\":\"proxy\",\"server\":\"null\",\"server_port\":443,"
                        "\"password\":\"null\",\"transport\":{\"type\":\"httpupgrade\",\"path\":\"/\","
                        "\"host\":\"up.example\"}}")},
        {"shadowsocks ignores stream settings",
         xrayConfig(R"({"tag":"proxy","protocol":"shadowsocks","settings":{"servers":[{"address":"s","port":8388,)"
                    R"("method":"aes-128-gcm","password":"p"}]},"streamSettings":{"network":"kcp"}})"),
         QStringLiteral("{\"type\":\"shadowsocks\",\"tag\":\"proxy\",\"server\":\"s\",\"server_port\":8388,"
                        "\"method\":\"aes-128-gcm\",\"password\":\"p\"}")},
        {"shadowsocks 2022 with its key",
         xrayConfig(R"({"tag":"proxy","protocol":"shadowsocks","settings":{"servers":[{"address":"s","port":8388,)"
                    R"("method":"2022-blake3-chacha20-poly1305","password":"yMnKy8zNzs/Q0dLT1NXW19jZ2tvc3d7f4OHi4+Tl5uc="}]}})"),
         QStringLiteral("{\"type\":\"shadowsocks\",\"tag\":\"proxy\",\"server\":\"s\",\"server_port\":8388,"
                        "\"method\":\"2022-blake3-chacha20-poly1305\","
                        "\"password\":\"yMdFj4sVxx/S2yWG3YLV14rR3srw9d9w8BCn8+Lq0sc=\"}")},
        {"settings and streamSettings of the wrong type count as empty",
         xrayConfig(R"({"tag":"proxy","protocol":"vless","settings":{"vnext":[{"address":"a","users":[{"id":"u"}]}]},)"
                    R"("streamSettings":"tls"})"),
         QStringLiteral("{\"type\":\"vless\",\"tag\":\"proxy\",\"server\":\"a\",\"server_port\":443,\"uuid\":\"u\"}")},
    };
}

// Every row holds a name, the input and the failure code. Some codes carry the offending value
// after a colon, copied as written: "WS" gives xray_unsupported_network:WS, which also shows that
// network names are matched by case. A missing protocol leaves nothing after the colon. Several
// rows are near twins of rows that convert, such as "/ray?ed=-1" against "/ray?ed=2560", or kcp,
// which fails for trojan but is ignored for shadowsocks. Changing a rule in the converter can
// therefore mean moving a case from one table to the other.
inline QList<FailureCase> xrayFailures()
{
    // The first rows separate failures that look alike. Blank text is empty_profile, while text
    // that does not parse is invalid_profile. A missing outbounds key, or an array at the top
    // level, means xray_no_outbound, but an outbounds value that is not an array is
    // invalid_profile. A freedom or blackhole outbound is passed over, whereas wireguard tagged
    // "proxy" is picked by its tag and then refused by its protocol. Most later rows have no tag,
    // so they are picked by protocol alone. Numbers below zero, for port, alterId or ed, all end
    // in invalid_profile.
    return {
        {"only direct and blackhole",
         QStringLiteral("{\"outbounds\":[{\"protocol\":\"freedom\"},{\"protocol\":\"blackhole\",\"tag\":\"block\"}]}"),
         QStringLiteral("xray_no_outbound")},
        {"empty object", QStringLiteral("{}"), QStringLiteral("xray_no_outbound")},
        {"top level array", QStringLiteral("[{\"protocol\":\"vless\"}]"), QStringLiteral("xray_no_outbound")},
        {"blank JSON", QStringLiteral("  \n"), QStringLiteral("empty_profile")},
        {"not JSON", QStringLiteral("{outbounds}"), QStringLiteral("invalid_profile")},
        {"outbounds not an array", QStringLiteral("{\"outbounds\":{}}"), QStringLiteral("invalid_profile")},
        {"too deep", QString(5000, QLatin1Char('[')), QStringLiteral("invalid_profile")},
        {"wireguard tagged proxy", xrayConfig(R"({"tag":"proxy","protocol":"wireguard"})"),
         QStringLiteral("xray_unsupported_protocol:wireguard")},
        {"proxy tag without protocol", xrayConfig(R"({"tag":"proxy"})"), QStringLiteral("xray_unsupported_protocol:")},
        {"vless without vnext", xrayConfig(R"({"protocol":"vless","settings":{"vnext":{}}})"),
         QStringLiteral("xray_no_vnext")},
        {"vnext element not an object", xrayConfig(R"({"protocol":"vmess","settings":{"vnext":[1]}})"),
         QStringLiteral("xray_no_vnext")},
        {"no users", xrayConfig(R"({"protocol":"vless","settings":{"vnext":[{"address":"a","users":[]}]}})"),
         QStringLiteral("xray_no_user")},
        {"trojan without servers", xrayConfig(R"({"protocol":"trojan","settings":{}})"), QStringLiteral("xray_no_server")},
        {"kcp network",
         xrayConfig(R"({"protocol":"trojan","settings":{"servers":[{"address":"a"}]},"streamSettings":{"network":"kcp"}})"),
         QStringLiteral("xray_unsupported_network:kcp")},
        {"network in capitals",
         xrayConfig(R"({"protocol":"trojan","settings":{"servers":[{"address":"a"}]},"streamSettings":{"network":"WS"}})"),
         QStringLiteral("xray_unsupported_network:WS")},
        {"reality without public key",
         xrayConfig(R"({"protocol":"vless","settings":{"vnext":[{"address":"a","users":[{"id":"u"}]}]},)"
                    R"("streamSettings":{"security":"reality","realitySettings":{"shortId":"1"}}})"),
         QStringLiteral("missing_reality_key")},
        {"reality public key that is no X25519 key",
         xrayConfig(R"({"protocol":"vless","settings":{"vnext":[{"address":"a","users":[{"id":"u"}]}]},)"
                    R"("streamSettings":{"security":"reality","realitySettings":{"publicKey":"KEY"}}})"),
         QStringLiteral("invalid_reality_key")},
        {"reality short id not hexadecimal",
         xrayConfig(R"({"protocol":"vless","settings":{"vnext":[{"address":"a","users":[{"id":"u"}]}]},)"
                    R"("streamSettings":{"security":"reality","realitySettings":)"
                    R"({"publicKey":"Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnAw","shortId":"short"}}})"),
         QStringLiteral("invalid_reality_short_id")},
        {"vless flow sing-box does not know",
         xrayConfig(R"({"protocol":"vless","settings":{"vnext":[{"address":"a","users":[{"id":"u","flow":"xtls-rprx-origin"}]}]}})"),
         QStringLiteral("unsupported_flow")},
        {"vmess security sing-box does not know",
         xrayConfig(R"({"protocol":"vmess","settings":{"vnext":[{"address":"a","users":[{"id":"u","security":"AUTO"}]}]}})"),
         QStringLiteral("unsupported_vmess_security")},
        {"ss method sing-box does not know",
         xrayConfig(R"({"protocol":"shadowsocks","settings":{"servers":[{"address":"a","method":"aes-128-gcm-siv"}]}})"),
         QStringLiteral("unsupported_ss_method")},
        {"tls fingerprint sing-box does not know",
         xrayConfig(R"({"protocol":"trojan","settings":{"servers":[{"address":"a","password":"p"}]},)"
                    R"("streamSettings":{"security":"tls","tlsSettings":{"fingerprint":"hellochrome"}}})"),
         QStringLiteral("unsupported_fingerprint")},
        {"port out of range", xrayConfig(R"({"protocol":"trojan","settings":{"servers":[{"address":"a","port":-1}]}})"),
         QStringLiteral("invalid_profile")},
        {"vmess alter id -1",
         xrayConfig(R"({"protocol":"vmess","settings":{"vnext":[{"address":"a","users":[{"id":"u","alterId":-1}]}]}})"),
         QStringLiteral("invalid_profile")},
        {"ws negative early data",
         xrayConfig(R"({"protocol":"trojan","settings":{"servers":[{"address":"a","password":"p"}]},)"
                    R"("streamSettings":{"network":"ws","wsSettings":{"path":"/ray?ed=-1"}}})"),
         QStringLiteral("invalid_profile")},
        {"shadowsocks 2022 with a password for a key",
         xrayConfig(R"({"protocol":"shadowsocks","settings":{"servers":[{"address":"s","port":1,)"
                    R"("method":"2022-blake3-aes-256-gcm","password":"correct horse battery staple"}]}})"),
         QStringLiteral("invalid_ss_key")},
    };
}

} // namespace morva::testing
