// The client converts a server into an outbound; the helper daemon checks that
// outbound before it starts sing-box and answers "ERR bad_outbound" to anything
// it refuses, which the user sees only as a failed connection. Whatever the
// converter produces from the profiles its tests and fixtures use must
// therefore pass the daemon's own check, and pass it whole; and the document the
// daemon then writes must be one that the bundled sing-box accepts.
#include "share_link_cases.h"
#include "xray_cases.h"

#include "config_document.h"
#include "constants.h"
#include "outbound_filter.h"
#include "services/subscription/subscription_parser.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace morva;

Q_DECLARE_METATYPE(morva::VpnProfile)

namespace {

void addLinkRows(const char *group, const QList<QString> &links)
{
    for (const QString &link : links)
        QTest::addRow("%s: %s", group, qPrintable(link.left(60))) << testing::linkProfile(link);
}

void addFixtureRows(const char *fileName)
{
    QFile file(QStringLiteral(MORVA_SUBSCRIPTION_FIXTURES "/") + QLatin1String(fileName));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the fixture %s", fileName);
    const QList<VpnProfile> profiles = SubscriptionParser::parseBody(QString::fromUtf8(file.readAll()));
    for (qsizetype i = 0; i < profiles.size(); ++i)
        QTest::addRow("%s #%lld %s", fileName, static_cast<long long>(i), qPrintable(profiles[i].name))
            << profiles[i];
}

// What `sing-box check` says of a whole tunnel document: empty when it accepts it.
QString singboxRefusal(const QByteArray &document)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("active.json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size())
        return QStringLiteral("cannot write the document");
    file.close();
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QStringLiteral(MORVA_SINGBOX_BINARY),
                {QStringLiteral("check"), QStringLiteral("-c"), file.fileName()});
    if (!check.waitForFinished(30'000))
        return QStringLiteral("sing-box check did not finish: ") + check.errorString();
    if (check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0)
        return {};
    return QString::fromUtf8(check.readAll()).trimmed();
}

} // namespace

class OutboundContractTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void daemonAcceptsWhatTheClientProduces_data();
    void daemonAcceptsWhatTheClientProduces();
};

void OutboundContractTest::initTestCase()
{
    QVERIFY2(QFile::exists(QStringLiteral(MORVA_SINGBOX_BINARY)),
             "no sing-box to check documents with: run scripts/build-singbox.sh (needs Go)");
}

// Rows that the converter refuses are kept: the contract is that the client
// either refuses a profile itself or produces something the daemon takes.
void OutboundContractTest::daemonAcceptsWhatTheClientProduces_data()
{
    QTest::addColumn<VpnProfile>("profile");
    for (const auto &row : testing::shareLinkConversions())
        QTest::addRow("link converts: %s", row.name) << testing::linkProfile(row.input);
    for (const auto &row : testing::shareLinkFailures())
        QTest::addRow("link refused: %s", row.name) << testing::linkProfile(row.input);
    for (const auto &row : testing::xrayConversions())
        QTest::addRow("xray converts: %s", row.name) << testing::jsonProfile(row.input);
    for (const auto &row : testing::xrayFailures())
        QTest::addRow("xray refused: %s", row.name) << testing::jsonProfile(row.input);
    addFixtureRows("links_crlf.txt");
    addFixtureRows("links_base64_wrapped.txt");
    addFixtureRows("xray_configs.json");
    // Values at the edges of what the daemon takes.
    addLinkRows("edge", {
        QStringLiteral("vless://u@h:0"),
        QStringLiteral("vless://u@h:65535?type=ws&path=%2F%3Fed%3D0"),
        testing::vmessLink(R"({"add":"h","port":"65535","aid":"0","net":"httpupgrade","host":"x"})"),
        QStringLiteral("ss://aes-128-gcm:p@h:1?plugin=obfs-local%3B"),
        QStringLiteral("ss://aes-128-gcm:p@h:1?plugin=obfs-local%3Bobfs%3Dhttp%3Bobfs-host"),
        QStringLiteral("ss://aes-128-gcm:p@h:1?plugin=v2ray-plugin%3Bmode%3Dquic%3Btls%3Bmux%3D-1"),
    });
}

void OutboundContractTest::daemonAcceptsWhatTheClientProduces()
{
    QFETCH(VpnProfile, profile);
    Outbound outbound;
    try {
        outbound = SingboxConfigBuilder::outboundFor(profile);
    } catch (const SingboxConfigException &error) {
        QVERIFY2(!error.code.isEmpty(), "a refusal carries its code");
        return;
    }
    const QByteArray payload = SingboxConfigBuilder::toCompactJson(outbound);
    QVERIFY2(payload.size() <= helper::kMaxPayloadBytes, "the daemon reads START payloads up to its limit only");
    const helper::OutboundCheck check = helper::checkOutbound(std::string_view(payload.constData(), payload.size()));
    QVERIFY2(check.verdict == helper::OutboundVerdict::Accepted, payload.constData());
    // Nothing is dropped or altered on the way: the daemon runs what the client chose.
    QCOMPARE(QByteArray::fromStdString(nlohmann::json::parse(check.outbound.dump()).dump()),
             QByteArray::fromStdString(nlohmann::json::parse(payload.toStdString()).dump()));
    // sing-box itself takes the document the daemon would write around it.
    const QString refusal = singboxRefusal(QByteArray::fromStdString(helper::buildConfig(check.outbound, helper::newClashApiAccess()).dump()));
    QVERIFY2(refusal.isEmpty(), qPrintable(refusal + QStringLiteral("\n") + QString::fromUtf8(payload)));
}

QTEST_GUILESS_MAIN(OutboundContractTest)
#include "tst_outbound_contract.moc"
