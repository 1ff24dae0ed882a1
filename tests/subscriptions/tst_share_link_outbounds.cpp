/*
 * Checks that share links turn into the expected sing-box outbounds, or fail with the expected
 * code. The conversion and failure rows come from shared tables in share_link_cases.h, whose
 * helpers wrap a link in a profile, print an outbound as compact text and turn an exception into
 * its code. A further test sends a whole subscription through the parser and then the builder, so
 * the two are also checked together. The remaining tests call the builder's small text helpers
 * directly, mainly for their edge cases.
 */
#include "share_link_cases.h"

#include "services/subscription/subscription_parser.h"

#include <QFile>
#include <QTest>

using namespace morva;
using morva::testing::compact;
using morva::testing::failureCode;
using morva::testing::linkProfile;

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
    for (const auto &row : morva::testing::shareLinkConversions())
        QTest::newRow(row.name) << row.input << row.outbound;
}

void ShareLinkOutboundTest::converts()
{
    QFETCH(QString, link);
    QFETCH(QString, outbound);
    // The link is padded with blanks and a newline, so each row also proves that surrounding white
    // space does not change the result.
    QCOMPARE(compact(SingboxConfigBuilder::outboundFor(linkProfile(QStringLiteral("  ") + link + QStringLiteral("\n")))),
             outbound);
}

void ShareLinkOutboundTest::failures_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("code");
    for (const auto &row : morva::testing::shareLinkFailures())
        QTest::newRow(row.name) << row.input << row.code;
}

void ShareLinkOutboundTest::failures()
{
    QFETCH(QString, link);
    QFETCH(QString, code);
    // If nothing is thrown, failureCode returns text starting with "no failure: ", which can't
    // equal an expected code.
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
        // A refused link becomes an entry in the list instead of ending the test, so the final
        // comparison shows the outcome of every usable link in order. A link that converts is
        // converted a second time to read its type.
        const QString code = failureCode([&] { return SingboxConfigBuilder::outboundFor(profile); });
        if (code.startsWith(QLatin1String("no failure: ")))
            types << QString::fromStdString(SingboxConfigBuilder::outboundFor(profile).at("type").get<std::string>());
        else
            types << code;
    }
    QCOMPARE(types, (QStringList{"vless", "vless", "vmess", "trojan", "shadowsocks", "unsupported_scheme:socks"}));
}

// Port 443 is the fallback when the port is missing or not a number, and also when text other than
// a port follows the closing bracket.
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
    // Without brackets only the last colon counts, so "a:b:80" gives host "a:b" and port 80.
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
    // White space is dropped, "-" and "_" become "+" and "/", and the six characters left are
    // padded to eight.
    QCOMPARE(SingboxConfigBuilder::normalizeB64(" a-b_\ncd "), std::string("a+b/cd=="));
    // Padding only fills up to a multiple of four: five characters get three "=", though no valid
    // Base64 has that length.
    QCOMPARE(SingboxConfigBuilder::normalizeB64("abcde"), std::string("abcde==="));
    QCOMPARE(SingboxConfigBuilder::stripBrackets("[::1]"), std::string("::1"));
    // Brackets are removed only as a pair.
    QCOMPARE(SingboxConfigBuilder::stripBrackets("[::1"), std::string("[::1"));
    // A list with nothing but blanks gives no value rather than an empty list, and so does JSON
    // null below.
    QVERIFY(!SingboxConfigBuilder::splitCsv(std::optional<std::string_view>(" , ,")).has_value());
    QVERIFY(!SingboxConfigBuilder::splitCsv(nlohmann::ordered_json()).has_value());
    // Entries are trimmed, empty ones dropped and the number 3 turned into text.
    QCOMPARE(*SingboxConfigBuilder::splitCsv(nlohmann::ordered_json::array({" h2 ", "", 3})),
             (SingboxConfigBuilder::TextList{"h2", "3"}));
    // Both a missing value and an empty string are passed over, and the fallback is used only when
    // no candidate is left.
    QCOMPARE(SingboxConfigBuilder::firstNonEmpty({std::nullopt, std::string(), std::string("b")}, "f"), std::string("b"));
    QCOMPARE(SingboxConfigBuilder::firstNonEmpty({std::nullopt}, "f"), std::string("f"));
    QCOMPARE(SingboxConfigException(QStringLiteral("missing_uuid")).toString(),
             QStringLiteral("SingboxConfigException(missing_uuid)"));
    // Plain TCP has no transport object, even when a host and a path are given.
    QVERIFY(!SingboxConfigBuilder::transport("tcp", "h", "/p").has_value());
}

QTEST_GUILESS_MAIN(ShareLinkOutboundTest)
#include "tst_share_link_outbounds.moc"
