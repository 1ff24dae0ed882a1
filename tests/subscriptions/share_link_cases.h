/*
 * Builds two tables of test rows, one pairing a share link with the exact outbound JSON it must
 * become, the other pairing a faulty link with its error code. Both are inline functions that
 * build a new list on each call, so the tests including this header share no state. The rows lean
 * on a few helpers: vmessLink wraps JSON in Base64, a constant supplies a valid Reality key, and
 * outbounds reached from several spellings of a link are written once. Limits are often fixed from
 * both sides, with the last accepted value in the first table and the first refused one in the
 * second.
 */
#pragma once

// Share links with the outbound each converts to, and links that fail with
// their code. The converter's test checks them; the contract test runs every
// outbound they produce through the helper daemon's own check.
#include "outbound_test_support.h"

#include <QList>
#include <QString>

namespace morva::testing {

// Takes bytes and does not check them, so the failure rows can also wrap text that is no JSON
// object, such as [1] or add=h, or a byte that is not UTF-8; a QString parameter could not carry
// that byte faithfully. The default options give the standard alphabet with padding, and a caller
// passes others for the URL-safe, unpadded form. A name suffix is not part of the encoded body, so
// a row that wants one appends it to the result.
inline QString vmessLink(const QByteArray &json, QByteArray::Base64Options options = QByteArray::Base64Encoding)
{
    return QStringLiteral("vmess://") + QString::fromLatin1(json.toBase64(options));
}

// A Reality public key as services give it: 32 bytes, unpadded URL-safe Base64.
inline constexpr const char *kRealityKey = "Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnAw";

// A row holds a name for the test output, the link and the expected JSON. The rows with the
// Reality key fill it in through QString::arg, which replaces the lowest-numbered marker in the
// text. In id%2Bx the escape reads as marker %2, and it survives only because %1 is present and
// arg is called once. A second arg call would overwrite it, and an escape starting with %1, such
// as %1F, would be taken for the key's own marker. Outbounds added here also have to pass the
// helper daemon's check, not just match the converter.
inline QList<ConversionCase> shareLinkConversions()
{
    // The fields are awkward on purpose of the row: the port is a string and must come out as the
    // number 8443, and the alter id "x" is no number and must fall back to 0. That leniency covers
    // only text that is not a number, since the failure table refuses -1 and 65536. The blank
    // after the comma in the ALPN list must not end up in the second entry. The two raw literals
    // are joined by the compiler, so the first has to keep its trailing comma.
    const QByteArray vmess = R"({"add":"vm.example.com","port":"8443","id":"b831","aid":"x","scy":"",)"
                             R"("net":"ws","host":"cdn.example.com","path":"/vm?ed=2560","tls":"tls","alpn":"h2, http/1.1"})";
    // Shared by the standard and the URL-safe, unpadded encodings of the same JSON, which must
    // convert alike. The link's path /vm?ed=2560 is split: /vm stays as the path, while 2560
    // becomes max_early_data and brings the early-data header name with it. The JSON has no
    // separate server name, so its host value serves twice, as the TLS server_name and as the Host
    // header, while the address in add is used only for the connection.
    const QString vmessOutbound = QStringLiteral(
        "{\"type\":\"vmess\",\"tag\":\"proxy\",\"server\":\"vm.example.com\",\"server_port\":8443,\"uuid\":\"b831\","
        "\"alter_id\":0,\"security\":\"auto\",\"tls\":{\"enabled\":true,\"server_name\":\"cdn.example.com\","
        "\"alpn\":[\"h2\",\"http/1.1\"]},\"transport\":{\"type\":\"ws\",\"path\":\"/vm\","
        "\"headers\":{\"Host\":\"cdn.example.com\"},\"max_early_data\":2560,"
        "\"early_data_header_name\":\"Sec-WebSocket-Protocol\"}}");
    // Four spellings lead here: Base64 user-info, plain user-info, plain with the password's colon
    // escaped, and the whole body in Base64. The password contains a colon so that the split is
    // tested: aes-256-gcm:pa:ss has to be cut at its first colon, giving pa:ss. Cutting at the
    // last one would give the method aes-256-gcm:pa and the password ss.
    const QString ssOutbound = QStringLiteral(
        "{\"type\":\"shadowsocks\",\"tag\":\"proxy\",\"server\":\"ss.example.com\",\"server_port\":8388,"
        "\"method\":\"aes-256-gcm\",\"password\":\"pa:ss\"}");
    // The key is 24 Base64 characters with two of padding, which makes the 16 bytes an AES-128
    // method needs. It is built from + and / because those are what careless decoding damages:
    // form decoding would turn + into a blank, and the URL-safe alphabet would replace both. It
    // has to arrive in the standard alphabet with its padding, whether the link escapes only the
    // key, escapes the whole user-info including the separating colon, or wraps it in Base64.
    const QString ss2022Outbound = QStringLiteral(
        "{\"type\":\"shadowsocks\",\"tag\":\"proxy\",\"server\":\"ss.example.com\",\"server_port\":8388,"
        "\"method\":\"2022-blake3-aes-128-gcm\",\"password\":\"++//++//++//++//++///g==\"}");

    // Rules these rows hold together: the scheme and host are lowered in case, brackets around an
    // IPv6 address are dropped, and a missing port becomes 443, for ss as well. Case is not
    // treated alike everywhere: security=NONE still turns trojan's TLS off, but type=WS selects no
    // transport and a vmess tls of TLS leaves it off. A repeated query key takes its last value,
    // so type=grpc&type=ws gives ws. The vless flow is kept only without a transport. A + in the
    // query means a blank, so /up+path becomes /up path.
    return {
        {"vless ws tls with early data",
         QStringLiteral("vless://5f3e2a1b@192.0.2.10?type=ws&path=%2Fws%3Fed%3D2048&host=front.example.com"
                        "&security=tls&sni=edge.example.com&fp=firefox&alpn=h2%2C%20http%2F1.1#Amsterdam"),
         QStringLiteral("{\"type\":\"vless\",\"tag\":\"proxy\",\"server\":\"192.0.2.10\",\"server_port\":443,"
                        "\"uuid\":\"5f3e2a1b\",\"tls\":{\"enabled\":true,\"server_name\":\"edge.example.com\","
                        "\"utls\":{\"enabled\":true,\"fingerprint\":\"firefox\"},\"alpn\":[\"h2\",\"http/1.1\"]},"
                        "\"transport\":{\"type\":\"ws\",\"path\":\"/ws\",\"headers\":{\"Host\":\"front.example.com\"},"
                        "\"max_early_data\":2048,\"early_data_header_name\":\"Sec-WebSocket-Protocol\"}}")},
        {"vless reality, flow kept on tcp, fingerprint defaults to chrome",
         QStringLiteral("VLESS://id%2Bx@DE1.Example.NET:8443/?security=reality&pbk=%1&type=tcp"
                        "&flow=xtls-rprx-vision&sni=&peer=peer.example&unknown=1").arg(kRealityKey),
         QStringLiteral("{\"type\":\"vless\",\"tag\":\"proxy\",\"server\":\"de1.example.net\",\"server_port\":8443,"
                        "\"uuid\":\"id+x\",\"tls\":{\"enabled\":true,\"server_name\":\"peer.example\","
                        "\"utls\":{\"enabled\":true,\"fingerprint\":\"chrome\"},"
                        "\"reality\":{\"enabled\":true,\"public_key\":\"%1\",\"short_id\":\"\"}},"
                        "\"flow\":\"xtls-rprx-vision\"}").arg(kRealityKey)},
        {"reality with the longest short id",
         QStringLiteral("vless://u@h?security=reality&pbk=%1&sid=0123456789abcDEF&fp=ios").arg(kRealityKey),
         QStringLiteral("{\"type\":\"vless\",\"tag\":\"proxy\",\"server\":\"h\",\"server_port\":443,\"uuid\":\"u\","
                        "\"tls\":{\"enabled\":true,\"server_name\":\"h\",\"utls\":{\"enabled\":true,\"fingerprint\":\"ios\"},"
                        "\"reality\":{\"enabled\":true,\"public_key\":\"%1\",\"short_id\":\"0123456789abcDEF\"}}}")
             .arg(kRealityKey)},
        {"vless flow dropped with a transport, last value wins, no security",
         QStringLiteral("vless://u@[2001:DB8::1]:443?type=grpc&type=ws&flow=xtls-rprx-vision&path="),
         QStringLiteral("{\"type\":\"vless\",\"tag\":\"proxy\",\"server\":\"2001:db8::1\",\"server_port\":443,"
                        "\"uuid\":\"u\",\"transport\":{\"type\":\"ws\",\"path\":\"/\"}}")},
        {"vless transport type in capitals is no transport",
         QStringLiteral("vless://u@h?type=WS&host=x&security=none&flow=xtls-rprx-vision"),
         QStringLiteral("{\"type\":\"vless\",\"tag\":\"proxy\",\"server\":\"h\",\"server_port\":443,\"uuid\":\"u\","
                        "\"flow\":\"xtls-rprx-vision\"}")},
        {"trojan grpc, TLS on by default with the host as server name",
         QStringLiteral("trojan://s3cret%2Bkey@tr.example.org:8443?type=grpc#Trojan"),
         QStringLiteral("{\"type\":\"trojan\",\"tag\":\"proxy\",\"server\":\"tr.example.org\",\"server_port\":8443,"
                        "\"password\":\"s3cret+key\",\"tls\":{\"enabled\":true,\"server_name\":\"tr.example.org\"},"
                        "\"transport\":{\"type\":\"grpc\",\"service_name\":\"\"}}")},
        {"trojan security none, h2 transport", QStringLiteral("trojan://p@h:1?security=NONE&type=h2&host=a.example"),
         QStringLiteral("{\"type\":\"trojan\",\"tag\":\"proxy\",\"server\":\"h\",\"server_port\":1,\"password\":\"p\","
                        "\"transport\":{\"type\":\"http\",\"path\":\"/\",\"host\":[\"a.example\"]}}")},
        {"trojan httpupgrade, form decoding of the query",
         QStringLiteral("trojan://p@h:2?type=httpupgrade&host=up.example&path=%2Fup+path&alpn=%2C%20"),
         QStringLiteral("{\"type\":\"trojan\",\"tag\":\"proxy\",\"server\":\"h\",\"server_port\":2,\"password\":\"p\","
                        "\"tls\":{\"enabled\":true,\"server_name\":\"h\"},"
                        "\"transport\":{\"type\":\"httpupgrade\",\"path\":\"/up path\",\"host\":\"up.example\"}}")},
        {"ws path with several ed pieces, the last wins",
         QStringLiteral("vless://u@h?type=ws&path=%2F%3Fed%3D1%26x%3D2%26ed%3D2147483647"),
         QStringLiteral("{\"type\":\"vless\",\"tag\":\"proxy\",\"server\":\"h\",\"server_port\":443,\"uuid\":\"u\","
                        "\"transport\":{\"type\":\"ws\",\"path\":\"/\",\"max_early_data\":2147483647,"
                        "\"early_data_header_name\":\"Sec-WebSocket-Protocol\"}}")},

        {"vmess ws tls", vmessLink(vmess), vmessOutbound},
        {"vmess URL-safe and unpadded",
         vmessLink(vmess, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals), vmessOutbound},
        {"vmess numeric port, grpc service from path, TLS in capitals is off",
         vmessLink(R"({"add":"[2001:db8::2]","port":8443,"id":7,"aid":"65535","scy":"aes-128-gcm","net":"grpc","path":"svc","tls":"TLS"})"),
         QStringLiteral("{\"type\":\"vmess\",\"tag\":\"proxy\",\"server\":\"2001:db8::2\",\"server_port\":8443,"
                        "\"uuid\":\"7\",\"alter_id\":65535,\"security\":\"aes-128-gcm\","
                        "\"transport\":{\"type\":\"grpc\",\"service_name\":\"svc\"}}")},
        {"vmess with missing fields", vmessLink(R"({"add":"h","tls":"tls","fp":"safari"})"),
         QStringLiteral("{\"type\":\"vmess\",\"tag\":\"proxy\",\"server\":\"h\",\"server_port\":443,\"uuid\":\"\","
                        "\"alter_id\":0,\"security\":\"auto\",\"tls\":{\"enabled\":true,\"server_name\":\"h\","
                        "\"utls\":{\"enabled\":true,\"fingerprint\":\"safari\"}}}")},

        {"ss Base64 user-info", QStringLiteral("ss://YWVzLTI1Ni1nY206cGE6c3M@ss.example.com:8388#A"), ssOutbound},
        {"ss plain user-info", QStringLiteral("ss://aes-256-gcm:pa:ss@ss.example.com:8388"), ssOutbound},
        {"ss plain user-info, percent-encoded colon", QStringLiteral("ss://aes-256-gcm:pa%3Ass@ss.example.com:8388"),
         ssOutbound},
        {"ss whole body Base64",
         QStringLiteral("ss://") + QString::fromLatin1(QByteArray("aes-256-gcm:pa:ss@ss.example.com:8388").toBase64())
             + QStringLiteral("#B"),
         ssOutbound},
        {"ss 2022 key percent-encoded in the plain form",
         QStringLiteral("ss://2022-blake3-aes-128-gcm:%2B%2B%2F%2F%2B%2B%2F%2F%2B%2B%2F%2F%2B%2B%2F%2F%2B%2B%2F%2F%2Fg%3D%3D"
                        "@ss.example.com:8388#2022"),
         ss2022Outbound},
        {"ss 2022 user-info percent-encoded as a whole",
         QStringLiteral("ss://2022-blake3-aes-128-gcm%3A%2B%2B%2F%2F%2B%2B%2F%2F%2B%2B%2F%2F%2B%2B%2F%2F%2B%2B%2F%2F%2Fg"
                        "%3D%3D@ss.example.com:8388"),
         ss2022Outbound},
        {"ss 2022 key in the Base64 user-info",
         QStringLiteral("ss://") + QString::fromLatin1(QByteArray("2022-blake3-aes-128-gcm:++//++//++//++//++///g==")
                                                           .toBase64(QByteArray::Base64UrlEncoding))
             + QStringLiteral("@ss.example.com:8388"),
         ss2022Outbound},
        {"ss 2022 chain of two AES-256 keys",
         QStringLiteral("ss://2022-blake3-aes-256-gcm:yMnKy8zNzs%2FQ0dLT1NXW19jZ2tvc3d7f4OHi4%2BTl5uc%3D:"
                        "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8%3D@h:1"),
         QStringLiteral("{\"type\":\"shadowsocks\",\"tag\":\"proxy\",\"server\":\"h\",\"server_port\":1,"
                        "\"method\":\"2022-blake3-aes-256-gcm\",\"password\":"
                        "\"yMnKy8zNzs/Q0dLT1NXW19jZ2tvc3d7f4OHi4+Tl5uc=:AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=\"}")},
        {"ss IPv6 with SIP002 slash and plugin",
         QStringLiteral("ss://YWVzLTI1Ni1nY206cGE6c3M@[2001:db8::1]:8388/?plugin=obfs-local%3Bobfs%3Dhttp&x=1#C"),
         QStringLiteral("{\"type\":\"shadowsocks\",\"tag\":\"proxy\",\"server\":\"2001:db8::1\",\"server_port\":8388,"
                        "\"method\":\"aes-256-gcm\",\"password\":\"pa:ss\",\"plugin\":\"obfs-local\","
                        "\"plugin_opts\":\"obfs=http\"}")},
        {"ss without port, plugin without options", QStringLiteral("ss://aes-128-gcm:p@host.example?plugin=v2ray-plugin"),
         QStringLiteral("{\"type\":\"shadowsocks\",\"tag\":\"proxy\",\"server\":\"host.example\",\"server_port\":443,"
                        "\"method\":\"aes-128-gcm\",\"password\":\"p\",\"plugin\":\"v2ray-plugin\"}")},
        {"ss simple-obfs is obfs-local, empty option items dropped",
         QStringLiteral("ss://aes-128-gcm:p@h:1?plugin=simple-obfs%3B%3Bobfs%3Dtls%3B%3Bobfs-host%3Dcdn.example%3B"),
         QStringLiteral("{\"type\":\"shadowsocks\",\"tag\":\"proxy\",\"server\":\"h\",\"server_port\":1,\"method\":\"aes-128-gcm\","
                        "\"password\":\"p\",\"plugin\":\"obfs-local\",\"plugin_opts\":\"obfs=tls;obfs-host=cdn.example\"}")},
        {"ss v2ray-plugin with every option",
         QStringLiteral("ss://aes-128-gcm:p@h:1?plugin=v2ray-plugin%3Btls%3Bhost%3Dcdn.example%3Bpath%3D%2Fws%3Dx%3Bmux%3D4"
                        "%3Bmode%3Dwebsocket"),
         QStringLiteral("{\"type\":\"shadowsocks\",\"tag\":\"proxy\",\"server\":\"h\",\"server_port\":1,\"method\":\"aes-128-gcm\","
                        "\"password\":\"p\",\"plugin\":\"v2ray-plugin\","
                        "\"plugin_opts\":\"tls;host=cdn.example;path=/ws=x;mux=4;mode=websocket\"}")},
    };
}

inline QList<FailureCase> shareLinkFailures()
{
    // Supplies a link that is complete apart from its query, so that the Reality rows differ only
    // in the key, short id or fingerprint under test. Rows about the short id or the fingerprint
    // must still carry a valid key, or the key's own error could be reported in place of theirs.
    // They spell that key out inside the query, so a change to kRealityKey does not reach them.
    const auto reality = [](const char *query) {
        // The query is appended as it stands and not filled in with QString::arg, which would read
        // an escape such as %2B as a place marker. The converter therefore receives the escape
        // untouched and does the decoding itself: pbk=...%2BAw reaches the key check with a real +
        // in it, which is what that row needs.
        return QStringLiteral("vless://u@h?security=reality&") + QLatin1String(query);
    };
    // Many rows sit just past a limit. A 32-byte Reality key takes 43 unpadded characters, so 42
    // fail; a short id has at most 16 hexadecimal digits, in pairs, so 3 and 18 fail. Early data
    // stops at 2147483647, ports and alter ids at 65535. The body abcde leaves one character after
    // a group of four, only 6 bits and too few for a byte. For ss, the user-info m%2Dp is read as
    // plain text and lacks a colon, whereas m*p is tried as Base64 and fails there. A plugin's
    // name is judged under unsupported_plugin, its options under invalid_plugin_opts.
    return {
        {"blank link, no JSON", QStringLiteral(" \t "), QStringLiteral("empty_profile")},
        {"socks", QStringLiteral("socks://dXNlcjpwYXNz@h:1080"), QStringLiteral("unsupported_scheme:socks")},
        {"no scheme separator", QStringLiteral("Hello"), QStringLiteral("unsupported_scheme:hello")},
        {"vless without user-info", QStringLiteral("vless://h:443"), QStringLiteral("missing_uuid")},
        {"vless with empty user-info", QStringLiteral("vless://@h:443"), QStringLiteral("missing_uuid")},
        {"trojan without password", QStringLiteral("trojan://h"), QStringLiteral("missing_password")},
        {"reality without key", reality("pbk="), QStringLiteral("missing_reality_key")},
        // Values outside what sing-box takes; it would refuse the whole tunnel.
        {"vless flow sing-box does not know", QStringLiteral("vless://u@h?flow=xtls-rprx-direct"),
         QStringLiteral("unsupported_flow")},
        {"uTLS fingerprint sing-box does not know", QStringLiteral("trojan://p@h?fp=chrome_120"),
         QStringLiteral("unsupported_fingerprint")},
        {"Reality fingerprint in capitals", reality("pbk=Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnAw&fp=Chrome"),
         QStringLiteral("unsupported_fingerprint")},
        {"vmess security sing-box does not know", vmessLink(R"({"add":"h","scy":"aes-256-gcm"})"),
         QStringLiteral("unsupported_vmess_security")},
        {"ss method sing-box does not know", QStringLiteral("ss://aes-256-ocb:p@h:1"),
         QStringLiteral("unsupported_ss_method")},
        {"vmess TLS without any server name", vmessLink(R"({"tls":"tls"})"), QStringLiteral("missing_server_name")},
        {"reality key one character short", reality("pbk=Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnA"),
         QStringLiteral("invalid_reality_key")},
        {"reality key padded", reality("pbk=Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnAw%3D"),
         QStringLiteral("invalid_reality_key")},
        {"reality key in the standard alphabet", reality("pbk=Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjq%2BAw"),
         QStringLiteral("invalid_reality_key")},
        {"reality short id not hexadecimal",
         reality("pbk=Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnAw&sid=6bx8"), QStringLiteral("invalid_reality_short_id")},
        {"reality short id of odd length",
         reality("pbk=Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnAw&sid=6ba"), QStringLiteral("invalid_reality_short_id")},
        {"reality short id longer than 8 bytes",
         reality("pbk=Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnAw&sid=0123456789abcdef01"),
         QStringLiteral("invalid_reality_short_id")},
        {"vless port not digits", QStringLiteral("vless://u@h:44x"), QStringLiteral("invalid_profile")},
        {"vless port above 65535", QStringLiteral("vless://u@h:65536"), QStringLiteral("invalid_profile")},
        {"vless bad IPv6 literal", QStringLiteral("vless://u@[2001:db8::g]:1"), QStringLiteral("invalid_profile")},
        {"vless unclosed bracket", QStringLiteral("vless://u@[::1:1"), QStringLiteral("invalid_profile")},
        {"vless bad escape in user-info", QStringLiteral("vless://u%2@h"), QStringLiteral("invalid_profile")},
        {"vless bad escape in query", QStringLiteral("vless://u@h?sni=%G1"), QStringLiteral("invalid_profile")},
        {"vless blank in query", QStringLiteral("vless://u@h?alpn=h2, h3"), QStringLiteral("invalid_profile")},
        {"ws negative early data", QStringLiteral("vless://u@h?type=ws&path=%2Fws%3Fed%3D-1"),
         QStringLiteral("invalid_profile")},
        {"ws early data above 2^31 - 1", QStringLiteral("trojan://p@h?type=ws&path=%2F%3Fed%3D2147483648"),
         QStringLiteral("invalid_profile")},
        {"outbound longer than the daemon reads", QStringLiteral("vless://") + QString(4'000'000, QLatin1Char('u'))
                                                      + QStringLiteral("@h"),
         QStringLiteral("invalid_profile")},
        {"trojan two @ signs", QStringLiteral("trojan://a@b@h"), QStringLiteral("invalid_profile")},
        {"trojan user-info not UTF-8", QStringLiteral("trojan://%C3%28@h"), QStringLiteral("invalid_profile")},
        {"vmess with a name suffix", vmessLink(R"({"add":"h"})") + QStringLiteral("#name"),
         QStringLiteral("invalid_profile")},
        {"vmess JSON array", vmessLink("[1]"), QStringLiteral("invalid_profile")},
        {"vmess not JSON", vmessLink("add=h"), QStringLiteral("invalid_profile")},
        {"vmess not UTF-8", vmessLink("{\"add\":\"\xff\"}"), QStringLiteral("invalid_profile")},
        {"vmess length remainder 1", QStringLiteral("vmess://abcde"), QStringLiteral("invalid_profile")},
        {"vmess port out of range", vmessLink(R"({"add":"h","port":70000})"), QStringLiteral("invalid_profile")},
        {"vmess alter id -1", vmessLink(R"({"add":"h","id":"u","aid":-1})"), QStringLiteral("invalid_profile")},
        {"vmess alter id above 65535", vmessLink(R"({"add":"h","id":"u","aid":"65536"})"),
         QStringLiteral("invalid_profile")},
        {"vmess negative early data", vmessLink(R"({"add":"h","net":"ws","path":"/?ed=-2048"})"),
         QStringLiteral("invalid_profile")},
        {"ss without @ even decoded", QStringLiteral("ss://") + QString::fromLatin1(QByteArray("m:p-h:1").toBase64()),
         QStringLiteral("invalid_ss_uri")},
        {"ss user-info without colon",
         QStringLiteral("ss://") + QString::fromLatin1(QByteArray("mp").toBase64()) + QStringLiteral("@h:1"),
         QStringLiteral("invalid_ss_userinfo")},
        {"ss percent-encoded user-info without colon", QStringLiteral("ss://m%2Dp@h:1"),
         QStringLiteral("invalid_ss_userinfo")},
        {"ss unclosed bracket", QStringLiteral("ss://aes-128-gcm:p@[2001:db8::1:8388"), QStringLiteral("invalid_host")},
        {"ss user-info not Base64", QStringLiteral("ss://m*p@h:1"), QStringLiteral("invalid_profile")},
        {"ss bad escape in plain user-info", QStringLiteral("ss://m:p%zz@h:1"), QStringLiteral("invalid_profile")},
        {"ss bad escape in plugin", QStringLiteral("ss://aes-128-gcm:p@h:1?plugin=a%2"), QStringLiteral("invalid_profile")},
        {"ss 2022 key left percent-encoded inside Base64 user-info",
         QStringLiteral("ss://")
             + QString::fromLatin1(QByteArray("2022-blake3-aes-128-gcm:%2B%2B%2F%2F%2B%2B%2F%2F%2B%2B%2F%2F%2B%2B%2F%2F%2B"
                                              "%2B%2F%2F%2Fg%3D%3D")
                                       .toBase64())
             + QStringLiteral("@h:1"),
         QStringLiteral("invalid_ss_key")},
        {"ss 2022 AES-128 given a 32-byte key",
         QStringLiteral("ss://2022-blake3-aes-128-gcm:yMnKy8zNzs%2FQ0dLT1NXW19jZ2tvc3d7f4OHi4%2BTl5uc%3D@h:1"),
         QStringLiteral("invalid_ss_key")},
        {"ss 2022 key in the URL-safe alphabet",
         QStringLiteral("ss://2022-blake3-aes-256-gcm:-__7__v_-__7__v_-__7__v_-__7__v_-__7__v_-_8%3D@h:1"),
         QStringLiteral("invalid_ss_key")},
        {"ss 2022 key without padding",
         QStringLiteral("ss://2022-blake3-aes-256-gcm:yMnKy8zNzs%2FQ0dLT1NXW19jZ2tvc3d7f4OHi4%2BTl5uc@h:1"),
         QStringLiteral("invalid_ss_key")},
        {"ss 2022 ChaCha20 with a chain of keys",
         QStringLiteral("ss://2022-blake3-chacha20-poly1305:yMnKy8zNzs%2FQ0dLT1NXW19jZ2tvc3d7f4OHi4%2BTl5uc%3D:"
                        "yMnKy8zNzs%2FQ0dLT1NXW19jZ2tvc3d7f4OHi4%2BTl5uc%3D@h:1"),
         QStringLiteral("invalid_ss_key")},
        {"ss 2022 with an empty key", QStringLiteral("ss://2022-blake3-aes-128-gcm:@h:1"),
         QStringLiteral("invalid_ss_key")},
        {"ss plugin sing-box does not have", QStringLiteral("ss://aes-128-gcm:p@h:1?plugin=kcptun%3Bkey%3Dx"),
         QStringLiteral("unsupported_plugin")},
        {"ss plugin name in capitals", QStringLiteral("ss://aes-128-gcm:p@h:1?plugin=OBFS-LOCAL"),
         QStringLiteral("unsupported_plugin")},
        {"ss plugin options only", QStringLiteral("ss://aes-128-gcm:p@h:1?plugin=%3Bobfs%3Dhttp"),
         QStringLiteral("unsupported_plugin")},
        {"ss obfs option obfs-local does not take", QStringLiteral("ss://aes-128-gcm:p@h:1?plugin=obfs-local%3Bobfs%3Dhttp%3Bfast-open"),
         QStringLiteral("invalid_plugin_opts")},
        {"ss obfs mode other than http and tls", QStringLiteral("ss://aes-128-gcm:p@h:1?plugin=obfs-local%3Bobfs%3Dwebsocket"),
         QStringLiteral("invalid_plugin_opts")},
        {"ss plugin option with a backslash", QStringLiteral("ss://aes-128-gcm:p@h:1?plugin=obfs-local%3Bobfs-host%3Da%5C%3Bb"),
         QStringLiteral("invalid_plugin_opts")},
        {"ss v2ray-plugin reading a certificate file",
         QStringLiteral("ss://aes-128-gcm:p@h:1?plugin=v2ray-plugin%3Btls%3Bcert%3D%2Fetc%2Fshadow"),
         QStringLiteral("invalid_plugin_opts")},
        {"ss v2ray-plugin mux not a number", QStringLiteral("ss://aes-128-gcm:p@h:1?plugin=v2ray-plugin%3Bmux%3Dyes"),
         QStringLiteral("invalid_plugin_opts")},
        {"ss v2ray-plugin QUIC without TLS", QStringLiteral("ss://aes-128-gcm:p@h:1?plugin=v2ray-plugin%3Bmode%3Dquic"),
         QStringLiteral("invalid_plugin_opts")},
    };
}

} // namespace morva::testing
