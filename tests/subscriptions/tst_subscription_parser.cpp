/*
 * Checks how a subscription body becomes a list of profiles and how the response headers become
 * usage, expiry, title and announcement. A body may be plain link lines, a JSON object or array,
 * or the Base64 of either, and all forms go through parseBody. Most tests are pairs in which a
 * _data slot supplies rows and its partner parses each one. The rows separate input that is
 * quietly dropped or replaced by a default from input that must fail the whole document with
 * SubscriptionParseError.
 */
#include "services/subscription/subscription_parser.h"

#include <QFile>
#include <QTest>

using namespace morva;

namespace {

// A missing fixture aborts the run, since QVERIFY returns without a value and can't be used in a
// function that returns a string. The _data slots also call this while building their rows.
QString fixture(const char *name)
{
    QFile file(QStringLiteral(MORVA_SUBSCRIPTION_FIXTURES "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return QString::fromUtf8(file.readAll());
}

// By default this gives the standard alphabet with padding. The options switch to the URL-safe
// alphabet, which keeps its padding unless told otherwise.
QString base64Of(const QString &text, QByteArray::Base64Options options = QByteArray::Base64Encoding)
{
    return QString::fromLatin1(text.toUtf8().toBase64(options));
}

// Turns either outcome into text, so a body that wrongly parses shows up as "parsed N profiles" in
// the test message. Only SubscriptionParseError is caught, so another exception is not mistaken
// for a parse failure.
QString parseFailure(const QString &body)
{
    try {
        const auto profiles = SubscriptionParser::parseBody(body);
        return QStringLiteral("parsed %1 profiles").arg(profiles.size());
    } catch (const SubscriptionParseError &error) {
        return QStringLiteral("failed: ") + QString::fromUtf8(error.what());
    }
}

using Headers = QMap<QString, QString>;

// Uses the lower-case header name. Other spellings of the name have a row of their own.
Headers userInfo(const QString &value)
{
    return {{QStringLiteral("subscription-userinfo"), value}};
}

} // namespace

class SubscriptionParserTest : public QObject {
    Q_OBJECT

private slots:
    void linkListFixtures_data();
    void linkListFixtures();
    void tryBase64_data();
    void tryBase64();
    void linkLines_data();
    void linkLines();
    void malformedDocumentsFail_data();
    void malformedDocumentsFail();
    void xrayArrayFixture();
    void jsonEntries_data();
    void jsonEntries();
    void userInfoHeader_data();
    void userInfoHeader();
    void expiryHeader();
    void expiryOutOfRangeFails();
    void titleAndAnnounceHeaders_data();
    void titleAndAnnounceHeaders();
};

// All four rows carry the same links in different wrappings, so one set of expected results fits
// them all.
void SubscriptionParserTest::linkListFixtures_data()
{
    QTest::addColumn<QString>("body");
    QTest::newRow("plain text with CR LF") << fixture("links_crlf.txt");
    QTest::newRow("Base64 wrapped at 76 columns") << fixture("links_base64_wrapped.txt");
    QTest::newRow("Base64 on one line, URL-safe alphabet")
        << base64Of(fixture("links_crlf.txt"), QByteArray::Base64UrlEncoding);
    QTest::newRow("byte-order mark and blank lines around")
        << QStringLiteral("\uFEFF\n\n") + fixture("links_crlf.txt") + QStringLiteral("\n \t\n");
}

void SubscriptionParserTest::linkListFixtures()
{
    QFETCH(QString, body);
    const QList<VpnProfile> profiles = SubscriptionParser::parseBody(body);

    const QStringList names = {
        QStringLiteral("🇩🇪 Frankfurt"), QStringLiteral("🇳🇱 Amsterdam"), QStringLiteral("Server"),
        QStringLiteral("Trojan gRPC"), QStringLiteral("SS obfs"), QStringLiteral("SOCKS"),
        QStringLiteral("App not supported, please update"), QStringLiteral("Limit of Devices Reached")};
    // Usable does not mean convertible: the SOCKS entry is usable here, yet the outbound builder
    // refuses its scheme. The last two are unusable because of their remarks.
    const QList<bool> usable = {true, true, true, true, true, true, false, false};
    // The sizes must match before the loop, which indexes both expected lists by profile.
    QCOMPARE(profiles.size(), names.size());
    // The lines come from the plain fixture whatever wrapping is under test. A profile that kept a
    // trailing CR would not be found among them.
    const QStringList lines = fixture("links_crlf.txt").split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < profiles.size(); ++i) {
        QCOMPARE(profiles[i].name, names[i]);
        QCOMPARE(profiles[i].usable, usable[i]);
        QVERIFY(!profiles[i].rawJson.has_value());
        QVERIFY(profiles[i].uri.has_value());
        QVERIFY(lines.contains(*profiles[i].uri));  // the line, without its CR
    }
    // Only the remark is percent-decoded. The "%2B" in the password must survive in the stored
    // link.
    QVERIFY(profiles[3].uri->startsWith(QLatin1String("trojan://s3cret%2Bkey@")));
}

// For rows that must not decode, the last column is only a filler and is not compared.
void SubscriptionParserTest::tryBase64_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<QString>("decoded");

    const QString links = QStringLiteral("vless://a@h:1#x\r\ntrojan://p@h:2#é");
    QTest::newRow("padded standard alphabet") << base64Of(links) << true << links;
    // The four bytes 3F 3F 3E 3E encode to "Pz8+Pg==", or "Pz8-Pg==" in the URL-safe alphabet, so
    // this row and the next differ in just the character that tells the alphabets apart.
    QTest::newRow("URL-safe alphabet")
        << base64Of(QStringLiteral("\x3f\x3f>>"), QByteArray::Base64UrlEncoding) << true << QStringLiteral("\x3f\x3f>>");
    QTest::newRow("standard alphabet of the same bytes") << base64Of(QStringLiteral("\x3f\x3f>>")) << true
                                                        << QStringLiteral("\x3f\x3f>>");
    // Line breaks may fall anywhere, even outside groups of four: the pieces join to
    // "dmxlc3M6Ly9h". A blank in the text, tested below, is refused.
    QTest::newRow("line breaks inside") << QStringLiteral("dmxl\r\nc3M6\nLy9h") << true << QStringLiteral("vless://a");
    // Empty text decodes to an empty string, which is a result and not a refusal.
    QTest::newRow("empty text") << QString() << true << QString();
    // Fifteen characters are not a multiple of four, and the missing "=" is not filled in.
    QTest::newRow("padding missing") << QStringLiteral("dmxlc3M6Ly9hQGg") << false << QString();
    QTest::newRow("blank inside") << QStringLiteral("dmxl c3M6") << false << QString();
    // The length of eight is right, but data after padding is refused.
    QTest::newRow("padding in the middle") << QStringLiteral("dm==c3M6") << false << QString();
    // The length is again eight, but at most two "=" may end the text.
    QTest::newRow("three padding characters") << QStringLiteral("dmxlc===") << false << QString();
    // "/w==" is the single byte FF, which never occurs in UTF-8. Valid Base64 is not enough; the
    // result must also be text.
    QTest::newRow("not UTF-8") << QStringLiteral("/w==") << false << QString();
    QTest::newRow("JSON array") << QStringLiteral("[1]") << false << QString();
    QTest::newRow("starts with a link prefix") << QStringLiteral("ss://YWJj") << false << QString();
}

void SubscriptionParserTest::tryBase64()
{
    QFETCH(QString, input);
    QFETCH(bool, decodes);
    QFETCH(QString, decoded);
    const std::optional<QString> result = SubscriptionParser::tryBase64(input);
    QCOMPARE(result.has_value(), decodes);
    if (decodes)
        QCOMPARE(*result, decoded);
}

void SubscriptionParserTest::linkLines_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<bool>>("usable");

    // An empty remark counts as none, so the name falls back to "Server".
    QTest::newRow("hash as last character") << QStringLiteral("vless://u@h:443#") << QStringList{"Server"}
                                            << QList<bool>{true};
    QTest::newRow("no hash") << QStringLiteral("trojan://p@h:443") << QStringList{"Server"} << QList<bool>{true};
    // Unlike in form data, "+" is not a blank. "%20" is decoded, while a literal blank and "ü"
    // pass through as they are.
    QTest::newRow("plus stays plus, raw text kept")
        << QStringLiteral("ss://x@h:1#a+b%20c ü") << QStringList{"a+b c ü"} << QList<bool>{true};
    QTest::newRow("first hash starts the remark")
        << QStringLiteral("vless://u@h:1#one#two") << QStringList{"one#two"} << QList<bool>{true};
    QTest::newRow("other schemes and prefixes dropped")
        << QStringLiteral("hysteria2://p@h:1#a\nVLESS://u@h:1#b\nlink: vless://u@h:1#c\ntuic://x@h:1\n"
                          "   \n\nvmess://abc")
        << QStringList{"Server"} << QList<bool>{true};
    // The remark is matched after percent-decoding and without regard to case. The profiles stay
    // in the list and are only marked unusable.
    QTest::newRow("placeholder remarks in any case")
        << QStringLiteral("vless://u@h:1#LIMIT%20OF%20DEVICES\nvless://u@h:1#Devices reached\n"
                          "vless://u@h:1#Client not Supported")
        << QStringList{"LIMIT OF DEVICES", "Devices reached", "Client not Supported"}
        << QList<bool>{false, false, false};
    QTest::newRow("placeholder address")
        << QStringLiteral("vless://u@0.0.0.0:1#Germany\nvless://u@0.0.0.0:10#Spain\nvless://u@0.0.0.0:443#Italy")
        << QStringList{"Germany", "Spain", "Italy"} << QList<bool>{false, false, true};
    QTest::newRow("empty body") << QString() << QStringList{} << QList<bool>{};
    // Sixteen bytes encode to 24 characters, of which 22 remain without the "==". They no longer
    // decode, so they are read as one plain line with no known scheme. The result is an empty
    // list, not a failure.
    QTest::newRow("unpadded Base64 read as plain text")
        << base64Of(QStringLiteral("vless://u@h:1#A\n")).remove(QLatin1Char('=')) << QStringList{}
        << QList<bool>{};
}

// Names and flags are gathered first and compared as whole lists, so a missing or extra profile
// fails as well.
void SubscriptionParserTest::linkLines()
{
    QFETCH(QString, body);
    QFETCH(QStringList, names);
    QFETCH(QList<bool>, usable);
    const QList<VpnProfile> profiles = SubscriptionParser::parseBody(body);
    QStringList gotNames;
    QList<bool> gotUsable;
    for (const VpnProfile &profile : profiles) {
        gotNames << profile.name;
        gotUsable << profile.usable;
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotUsable, usable);
}

// The failure column holds just the start of the message. Line and entry numbers in it count from
// 1.
void SubscriptionParserTest::malformedDocumentsFail_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("failure");

    QTest::newRow("bad escape after good lines")
        << QStringLiteral("vless://u@h:1#ok\nvless://u@h:1#50%zz") << QStringLiteral("failed: line 2: remark");
    // "%E" has one hex digit where two are needed.
    QTest::newRow("truncated escape") << QStringLiteral("ss://x@h:1#a%E") << QStringLiteral("failed: line 1");
    // Both escapes are well formed, but the bytes FF FE are not UTF-8, so the remark has no valid
    // text.
    QTest::newRow("remark not UTF-8") << QStringLiteral("trojan://p@h:1#%FF%FE") << QStringLiteral("failed: line 1");
    QTest::newRow("invalid JSON") << QStringLiteral("[{\"remarks\": }]") << QStringLiteral("failed: invalid JSON");
    // A complete JSON value is not enough; nothing but white space may follow it.
    QTest::newRow("trailing text after JSON") << QStringLiteral("{} x") << QStringLiteral("failed: invalid JSON");
    QTest::newRow("element not an object")
        << QStringLiteral("[{\"remarks\":\"a\"}, 5]") << QStringLiteral("failed: entry 2: not a JSON object");
    // A single object outside an array is reported as entry 1.
    QTest::newRow("outbounds not an array")
        << QStringLiteral("{\"outbounds\":{}}") << QStringLiteral("failed: entry 1: \"outbounds\" is not an array");
    QTest::newRow("settings not an object")
        << QStringLiteral("[{\"outbounds\":[{\"tag\":\"proxy\",\"settings\":[]}]}]")
        << QStringLiteral("failed: entry 1: \"settings\" is not an object");
    QTest::newRow("vnext not an array")
        << QStringLiteral("[{\"outbounds\":[{\"tag\":\"proxy\",\"settings\":{\"vnext\":{}}}]}]")
        << QStringLiteral("failed: entry 1: \"vnext\" is not an array");
    QTest::newRow("servers not an array")
        << QStringLiteral("[{\"outbounds\":[{\"tag\":\"proxy\",\"settings\":{\"servers\":\"x\"}}]}]")
        << QStringLiteral("failed: entry 1: \"servers\" is not an array");
    // The brackets are never closed either, so this would also be invalid JSON. The message shows
    // that the depth limit is reached first.
    QTest::newRow("nesting too deep") << QString(100000, QLatin1Char('[')) << QStringLiteral("failed: JSON nests");
    // Once decoded, the text is held to the same rules as a plain body.
    QTest::newRow("Base64 of invalid JSON")
        << base64Of(QStringLiteral("[{\"a\":]")) << QStringLiteral("failed: invalid JSON");
}

void SubscriptionParserTest::malformedDocumentsFail()
{
    QFETCH(QString, body);
    QFETCH(QString, failure);
    const QString result = parseFailure(body);
    QVERIFY2(result.startsWith(failure), qPrintable(result));
}

void SubscriptionParserTest::xrayArrayFixture()
{
    const QList<VpnProfile> profiles = SubscriptionParser::parseBody(fixture("xray_configs.json"));
    QCOMPARE(profiles.size(), 4);
    QCOMPARE(profiles[0].name, QStringLiteral("🇩🇪 Frankfurt Reality"));
    QCOMPARE(profiles[1].name, QStringLiteral("🇳🇱 Amsterdam WS"));  // "remarks": null falls back to "remark"
    QCOMPARE(profiles[2].name, QStringLiteral("🇫🇮 Helsinki"));
    QCOMPARE(profiles[3].name, QStringLiteral("Server"));
    QCOMPARE(profiles[0].usable, true);
    QCOMPARE(profiles[1].usable, true);
    QCOMPARE(profiles[2].usable, false);  // proxy endpoint 0.0.0.0
    QCOMPARE(profiles[3].usable, true);
    // The reverse of link profiles: these have the JSON text and no link.
    for (const VpnProfile &profile : profiles) {
        QVERIFY(!profile.uri.has_value());
        QVERIFY(profile.rawJson.has_value());
    }
    // Compact, members in document order.
    QCOMPARE(*profiles[3].rawJson,
             QStringLiteral("{\"outbounds\":[{\"tag\":\"proxy\",\"protocol\":\"shadowsocks\",\"settings\":{\"servers\":"
                            "[{\"address\":\"[2001:db8::7]\",\"port\":8388,\"method\":\"chacha20-ietf-poly1305\","
                            "\"password\":\"p:a:s:s\"}]}}]}"));
    // "remarks" before "log" shows that the members were not sorted by name.
    QVERIFY(profiles[0].rawJson->startsWith(QStringLiteral("{\"remarks\":\"🇩🇪 Frankfurt Reality\",\"log\":")));
}

// Every row holds exactly one entry, and its last column is the exact text that must be kept for
// it.
void SubscriptionParserTest::jsonEntries_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QString>("rawJson");

    // White space goes, but "b" stays ahead of "a", and 1.5, true and null keep their form.
    QTest::newRow("single object") << QStringLiteral(" {\"remarks\": \"One\", \"b\": 1, \"a\": [1.5, true, null]}")
                                   << QStringLiteral("One") << true
                                   << QStringLiteral("{\"remarks\":\"One\",\"b\":1,\"a\":[1.5,true,null]}");
    QTest::newRow("number remark as text") << QStringLiteral("[{\"remark\": 42}]") << QStringLiteral("42") << true
                                           << QStringLiteral("{\"remark\":42}");
    QTest::newRow("empty remark") << QStringLiteral("[{\"remarks\": \"\"}]") << QStringLiteral("Server") << true
                                  << QStringLiteral("{\"remarks\":\"\"}");
    // 18446744073709551615 is 2^64 - 1. Reading it as a signed integer or as a double would change
    // the digits.
    QTest::newRow("large integer kept")
        << QStringLiteral("[{\"id\": 18446744073709551615}]") << QStringLiteral("Server") << true
        << QStringLiteral("{\"id\":18446744073709551615}");
    // Port 1 makes the profile unusable only as a JSON number. The next row has the same port as
    // the text "1" and stays usable.
    QTest::newRow("port 1 as a number")
        << QStringLiteral("[{\"outbounds\":[{\"tag\":\"proxy\",\"settings\":{\"servers\":[{\"address\":\"h\",\"port\":1}]}}]}]")
        << QStringLiteral("Server") << false
        << QStringLiteral("{\"outbounds\":[{\"tag\":\"proxy\",\"settings\":{\"servers\":[{\"address\":\"h\",\"port\":1}]}}]}");
    QTest::newRow("port 1 as text")
        << QStringLiteral("[{\"outbounds\":[{\"tag\":\"proxy\",\"settings\":{\"vnext\":[{\"address\":\"h\",\"port\":\"1\"}]}}]}]")
        << QStringLiteral("Server") << true
        << QStringLiteral("{\"outbounds\":[{\"tag\":\"proxy\",\"settings\":{\"vnext\":[{\"address\":\"h\",\"port\":\"1\"}]}}]}");
    QTest::newRow("placeholder endpoint outside the proxy outbound")
        << QStringLiteral("[{\"outbounds\":[{\"tag\":\"direct\",\"settings\":{\"vnext\":[{\"address\":\"0.0.0.0\"}]}}]}]")
        << QStringLiteral("Server") << true
        << QStringLiteral("{\"outbounds\":[{\"tag\":\"direct\",\"settings\":{\"vnext\":[{\"address\":\"0.0.0.0\"}]}}]}");
    QTest::newRow("placeholder remark") << QStringLiteral("[{\"remarks\": \"Not Supported\"}]")
                                        << QStringLiteral("Not Supported") << false
                                        << QStringLiteral("{\"remarks\":\"Not Supported\"}");
    // After decoding, the newline and blank in front of "[" must not keep the text from being
    // recognised as JSON.
    QTest::newRow("Base64 of a JSON array")
        << base64Of(QStringLiteral("\n [{\"remarks\":\"B\"}]")) << QStringLiteral("B") << true
        << QStringLiteral("{\"remarks\":\"B\"}");
}

void SubscriptionParserTest::jsonEntries()
{
    QFETCH(QString, body);
    QFETCH(QString, name);
    QFETCH(bool, usable);
    QFETCH(QString, rawJson);
    const QList<VpnProfile> profiles = SubscriptionParser::parseBody(body);
    QCOMPARE(profiles.size(), 1);
    QCOMPARE(profiles[0].name, name);
    QCOMPARE(profiles[0].usable, usable);
    // Comparing optionals fails cleanly when rawJson is missing, where dereferencing it would be
    // undefined.
    QCOMPARE(profiles[0].rawJson, std::optional<QString>(rawJson));
}

void SubscriptionParserTest::userInfoHeader_data()
{
    QTest::addColumn<Headers>("headers");
    QTest::addColumn<qint64>("used");
    QTest::addColumn<qint64>("total");

    // Used is 200, not 300, because only the download counts. expire=0 means no expiry, which the
    // test checks for every row.
    QTest::newRow("upload is not counted")
        << userInfo(QStringLiteral("upload=100; download=200; total=1000; expire=0")) << qint64(200) << qint64(1000);
    QTest::newRow("name in any letter case")
        << Headers{{QStringLiteral("Subscription-UserInfo"), QStringLiteral("download=5")}}
        << qint64(5) << qint64(0);
    // A bad figure leaves its own field at 0 and does not disturb the others.
    QTest::newRow("figure that does not parse")
        << userInfo(QStringLiteral("download=7;total=abc")) << qint64(7) << qint64(0);
    // "download" has no "=" and "total=1=2" has two, so both are skipped. Blanks around the key
    // and the value of "download = 9" are trimmed.
    QTest::newRow("pieces without exactly one =")
        << userInfo(QStringLiteral("download; total=1=2; download = 9 ;")) << qint64(9) << qint64(0);
    // The second total replaces the first. "Download" is not "download", so used stays 0, although
    // the header name itself ignores case.
    QTest::newRow("later piece wins, keys case-sensitive")
        << userInfo(QStringLiteral("total=1;total=2;Download=3")) << qint64(0) << qint64(2);
    // 9007199254740993 is 2^53 + 1, the first whole number a double can't hold. The negative total
    // is passed on unchanged.
    QTest::newRow("64-bit figures and negative total")
        << userInfo(QStringLiteral("download=9007199254740993;total=-1")) << qint64(9007199254740993LL) << qint64(-1);
    QTest::newRow("no header") << Headers{} << qint64(0) << qint64(0);
}

void SubscriptionParserTest::userInfoHeader()
{
    // The alias is needed here: the comma in QMap<QString, QString> would split the macro argument
    // in two.
    QFETCH(Headers, headers);
    QFETCH(qint64, used);
    QFETCH(qint64, total);
    const SubscriptionInfo info = SubscriptionParser::parseHeaders(headers);
    QCOMPARE(info.usedBytes, used);
    QCOMPARE(info.totalBytes, total);
    QVERIFY(!info.expiresAt.has_value());
    QVERIFY(!info.profileTitle.has_value());
    QVERIFY(!info.announce.has_value());
}

// Zero and negative values are ignored rather than clearing the earlier one, so the first piece
// stands even though later pieces normally win.
void SubscriptionParserTest::expiryHeader()
{
    const SubscriptionInfo info =
        SubscriptionParser::parseHeaders(userInfo(QStringLiteral("expire=1767225600; expire=0; expire=-5")));
    QVERIFY(info.expiresAt.has_value());
    // The header counts seconds. The 64-bit cast comes before the multiplication, as the product
    // does not fit in 32 bits.
    QCOMPARE(info.expiresAt->toMSecsSinceEpoch(), qint64(1767225600) * 1000);
    QCOMPARE(info.expiresAt->timeSpec(), Qt::LocalTime);
}

// The first value is the largest qint64 and would overflow when turned into milliseconds. The
// second still fits after multiplying by 1000, so it must be refused by a limit on the date
// itself.
void SubscriptionParserTest::expiryOutOfRangeFails()
{
    for (const char *value : {"expire=9223372036854775807", "expire=253402300800000"}) {
        bool failed = false;
        try {
            SubscriptionParser::parseHeaders(userInfo(QLatin1String(value)));
        } catch (const SubscriptionParseError &) {
            failed = true;
        }
        // The message names the value, since both share one loop.
        QVERIFY2(failed, value);
    }
}

// A value that can't be decoded is not an error: it is kept whole, with its prefix.
void SubscriptionParserTest::titleAndAnnounceHeaders_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("decoded");

    QTest::newRow("Base64 of a UTF-8 title")
        << QStringLiteral("base64:") + base64Of(QStringLiteral("Morva Premium ✦"))
        << QStringLiteral("Morva Premium ✦");
    QTest::newRow("invalid Base64 kept with prefix") << QStringLiteral("base64:not base64!")
                                                     << QStringLiteral("base64:not base64!");
    // "YWJjZA" has six characters and lacks its "==", so it is refused like any unpadded Base64
    // and kept as it came.
    QTest::newRow("unpadded Base64 kept") << QStringLiteral("base64:YWJjZA") << QStringLiteral("base64:YWJjZA");
    QTest::newRow("plain text") << QStringLiteral("Plain title") << QStringLiteral("Plain title");
    // The prefix must be the very first text, so a leading blank turns the value into plain text,
    // and the blank is kept.
    QTest::newRow("not trimmed first") << QStringLiteral(" base64:YWJj") << QStringLiteral(" base64:YWJj");
    QTest::newRow("prefix case-sensitive") << QStringLiteral("BASE64:YWJj") << QStringLiteral("BASE64:YWJj");
}

void SubscriptionParserTest::titleAndAnnounceHeaders()
{
    QFETCH(QString, value);
    QFETCH(QString, decoded);
    // The same value goes in under both names, so the two fields must follow the same decoding
    // rules. The capitals in "Profile-Title" also check that the name is matched in any letter
    // case.
    const SubscriptionInfo info = SubscriptionParser::parseHeaders(
        {{QStringLiteral("Profile-Title"), value}, {QStringLiteral("announce"), value}});
    QCOMPARE(info.profileTitle, std::optional<QString>(decoded));
    QCOMPARE(info.announce, std::optional<QString>(decoded));
}

// The tests need an event loop at most, not a display, so they can run on machines without one.
QTEST_GUILESS_MAIN(SubscriptionParserTest)
#include "tst_subscription_parser.moc"
