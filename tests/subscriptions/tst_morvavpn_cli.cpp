// Runs the built morvavpn-cli as a user would.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An exit code of -1 stands for a process that never started or that crashed. The tests here
// expect 0, 1 or 2, so such a run can't pass for a real result.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Output is gathered only after the process has ended, with standard output and standard error
// kept apart, because the tests require one of them to be empty on success or failure. The default
// empty input still ends standard input at once.
Run runCli(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    // The arguments go to the program as a list, without a shell, so blanks, "?", "&" and "#"
    // inside links arrive unchanged.
    process.start(QStringLiteral(MORVAVPN_CLI_PATH), arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    // Closing the channel sends end of file once the input is written. Without it, a command that
    // reads "-" to the end would wait until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(30000))
        process.kill();
    // A crash leaves no meaningful exit code, so it is mapped to -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

// The "/" is joined to the macro at compile time, so the macro must expand to a string literal.
QString fixturePath(const char *name)
{
    return QStringLiteral(MORVA_SUBSCRIPTION_FIXTURES "/") + QLatin1String(name);
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a test once for each row
// of its matching _data slot.
class MorvavpnCliTest : public QObject {
    Q_OBJECT

private slots:
    void parseFixtureWithHeaders();
    void parseJsonFromStandardInput();
    void parseMalformedDocumentFails();
    void outboundFromLink();
    void outboundFromJsonFile();
    void outboundFailurePrintsCode_data();
    void outboundFailurePrintsCode();
    void badUsage_data();
    void badUsage();
    void help();

private:
    // One directory serves the whole run and is deleted with the object. Tests that write to it
    // use different file names, so they don't overwrite each other.
    QTemporaryDir m_dir;
};

// Covers the whole parse command: a Base64 body from a file, the headers from a second file, and
// the exact shape of the printed JSON.
void MorvavpnCliTest::parseFixtureWithHeaders()
{
    const QString headersPath = m_dir.filePath(QStringLiteral("headers.json"));
    QFile headers(headersPath);
    QVERIFY(headers.open(QIODevice::WriteOnly));
    headers.write(R"({"Subscription-Userinfo":"upload=1; download=2048; total=10737418240; expire=1767225600",)"
                  R"("profile-title":"base64:TW9ydmEgUHJv"})");
    // Closing flushes the buffered text. Otherwise the other process could read an empty or
    // partial file.
    headers.close();

    const Run run = runCli({QStringLiteral("parse"), QStringLiteral("--body"), fixturePath("links_base64_wrapped.txt"),
                            QStringLiteral("--headers"), headersPath});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.err.isEmpty());
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    const QJsonArray profiles = root.value(QLatin1String("profiles")).toArray();
    QCOMPARE(profiles.size(), 8);  // unusable ones included
    const QJsonObject first = profiles.first().toObject();
    // QJsonObject returns its keys sorted, so this checks which members exist but not the order
    // they were printed in.
    QCOMPARE(first.keys(), (QStringList{"name", "rawJson", "uri", "usable"}));
    QCOMPARE(first.value(QLatin1String("name")).toString(), QStringLiteral("🇩🇪 Frankfurt"));
    // A missing member would be undefined rather than null, so this passes only if "rawJson":null
    // is really written.
    QVERIFY(first.value(QLatin1String("rawJson")).isNull());
    QVERIFY(first.value(QLatin1String("uri")).toString().startsWith(QLatin1String("vless://7d0c1e3a")));
    // The default of true makes a missing or non-boolean member fail instead of passing as false.
    QCOMPARE(profiles.last().toObject().value(QLatin1String("usable")).toBool(true), false);

    const QJsonObject info = root.value(QLatin1String("info")).toObject();
    QCOMPARE(info.value(QLatin1String("profileTitle")).toString(), QStringLiteral("Morva Pro"));
    QVERIFY(info.value(QLatin1String("announce")).isNull());
    // Only the download counts as used: 2048, not 2049 with the upload added.
    QCOMPARE(info.value(QLatin1String("usedBytes")).toInteger(), 2048);
    // 10737418240 is 10 * 1024^3, too large for 32 bits, so the figure must stay 64-bit all the
    // way through.
    QCOMPARE(info.value(QLatin1String("totalBytes")).toInteger(), 10737418240LL);
    const QDateTime expires =
        QDateTime::fromString(info.value(QLatin1String("expiresAt")).toString(), Qt::ISODate);
    // Comparing seconds since the epoch keeps the check independent of the time zone of the
    // machine.
    QCOMPARE(expires.toSecsSinceEpoch(), 1767225600);
    // Members in the documented order.
    QVERIFY(run.out.startsWith("{\"profiles\":[{\"name\":"));
    // The raw bytes are searched because parsing into a QJsonObject loses the member order.
    QVERIFY(run.out.contains("\"info\":{\"profileTitle\":\"Morva Pro\",\"announce\":null,\"usedBytes\":2048,"));
}

// Sends a JSON body through "-" and passes no headers, so the info object must still be there with
// its defaults.
void MorvavpnCliTest::parseJsonFromStandardInput()
{
    QFile fixture(fixturePath("xray_configs.json"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const Run run = runCli({QStringLiteral("parse"), QStringLiteral("--body"), QStringLiteral("-")}, fixture.readAll());
    QCOMPARE(run.exitCode, 0);
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    const QJsonArray profiles = root.value(QLatin1String("profiles")).toArray();
    QCOMPARE(profiles.size(), 4);
    QVERIFY(profiles[0].toObject().value(QLatin1String("uri")).isNull());
    // The configuration is printed as a string holding JSON text, not as a nested object.
    QVERIFY(profiles[0].toObject().value(QLatin1String("rawJson")).toString().startsWith(QLatin1String("{\"remarks\"")));
    QCOMPARE(profiles[2].toObject().value(QLatin1String("usable")).toBool(true), false);
    const QJsonObject info = root.value(QLatin1String("info")).toObject();
    QVERIFY(info.value(QLatin1String("expiresAt")).isNull());
    // The default of -1 tells a missing member from the required 0.
    QCOMPARE(info.value(QLatin1String("usedBytes")).toInteger(-1), 0);
}

// The second line has the broken escape "%zz". The good first line must not be printed either: one
// bad line fails the whole document.
void MorvavpnCliTest::parseMalformedDocumentFails()
{
    const Run run = runCli({QStringLiteral("parse"), QStringLiteral("--body"), QStringLiteral("-")},
                           "vless://u@h:1#ok\nvless://u@h:1#bad%zz\n");
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    // Only the start is compared, which fixes the code and the line number but leaves the rest of
    // the message free.
    QVERIFY2(run.err.startsWith("parse_error: line 2"), run.err.constData());
}

// The remark "T" does not become the tag, which is "proxy", and security=none adds no TLS member.
// Comparing bytes also fixes the member order and the final newline.
void MorvavpnCliTest::outboundFromLink()
{
    const Run run = runCli({QStringLiteral("outbound"), QStringLiteral("trojan://pw@t.example:8443?security=none#T")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("{\"type\":\"trojan\",\"tag\":\"proxy\",\"server\":\"t.example\","
                                 "\"server_port\":8443,\"password\":\"pw\"}\n"));
}

// The input outbound has no tag, yet the result is tagged "proxy". The first server's address and
// port become server and server_port.
void MorvavpnCliTest::outboundFromJsonFile()
{
    const QString path = m_dir.filePath(QStringLiteral("config.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"outbounds":[{"protocol":"shadowsocks","settings":{"servers":[{"address":"s","port":1,)"
               R"("method":"aes-128-gcm","password":"p"}]}}]})");
    file.close();
    const Run run = runCli({QStringLiteral("outbound"), QStringLiteral("--json"), path});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("{\"type\":\"shadowsocks\",\"tag\":\"proxy\",\"server\":\"s\",\"server_port\":1,"
                                 "\"method\":\"aes-128-gcm\",\"password\":\"p\"}\n"));
}

// Each code ends in a newline because the test compares all of standard error, not just its start.
void MorvavpnCliTest::outboundFailurePrintsCode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("code");
    QTest::newRow("socks link") << QStringList{"outbound", "socks://a@b:1"} << QByteArray()
                                << QByteArray("unsupported_scheme:socks\n");
    QTest::newRow("blank link") << QStringList{"outbound", "  "} << QByteArray() << QByteArray("empty_profile\n");
    QTest::newRow("JSON without proxy") << QStringList{"outbound", "--json", "-"} << QByteArray("{}")
                                        << QByteArray("xray_no_outbound\n");
    // Links the daemon or sing-box would refuse are refused with their own code.
    QTest::newRow("vmess alter id -1")
        << QStringList{"outbound", "vmess://" + QString::fromLatin1(QByteArray(R"({"add":"h","id":"u","aid":"-1"})").toBase64())}
        << QByteArray() << QByteArray("invalid_profile\n");
    QTest::newRow("ss plugin sing-box lacks") << QStringList{"outbound", "ss://aes-128-gcm:p@h:1?plugin=kcptun"} << QByteArray()
                                              << QByteArray("unsupported_plugin\n");
    // The link has no port either, but the code reported must be the one for the key.
    QTest::newRow("Reality key too short") << QStringList{"outbound", "vless://u@h?security=reality&pbk=KEY"}
                                           << QByteArray() << QByteArray("invalid_reality_key\n");
}

void MorvavpnCliTest::outboundFailurePrintsCode()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, code);
    const Run run = runCli(arguments, input);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.err, code);
}

// These rows are wrong by their arguments alone, so no input is given and the file "f" is never
// created.
void MorvavpnCliTest::badUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"status-of-everything"};
    QTest::newRow("parse without body") << QStringList{"parse"};
    QTest::newRow("parse with unknown option") << QStringList{"parse", "--body", "-", "--verbose"};
    QTest::newRow("outbound with link and json") << QStringList{"outbound", "vless://u@h", "--json", "f"};
    QTest::newRow("outbound with two links") << QStringList{"outbound", "vless://u@h", "vless://u@i"};
    QTest::newRow("outbound without anything") << QStringList{"outbound"};
}

void MorvavpnCliTest::badUsage()
{
    QFETCH(QStringList, arguments);
    const Run run = runCli(arguments);
    // Exit code 2 marks wrong usage, as distinct from 1 for input that could not be processed.
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    // The usage text may come first or after an error message, but it must begin a line.
    QVERIFY2(run.err.startsWith("usage: morvavpn-cli") || run.err.contains("\nusage: morvavpn-cli"),
             run.err.constData());
}

// Help that was asked for goes to standard output with exit code 0, unlike the usage text printed
// for wrong arguments.
void MorvavpnCliTest::help()
{
    const Run overall = runCli({QStringLiteral("--help")});
    QCOMPARE(overall.exitCode, 0);
    QVERIFY(overall.out.contains("parse --body FILE [--headers FILE]"));
    QVERIFY(overall.out.contains("outbound LINK | --json FILE"));
    // Help wins over the missing --body, which alone would be a usage error.
    const Run parse = runCli({QStringLiteral("parse"), QStringLiteral("--help")});
    QCOMPARE(parse.exitCode, 0);
    QVERIFY(parse.out.startsWith("usage: morvavpn-cli parse --body FILE"));
    const Run version = runCli({QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    // Any three dotted numbers match, so a new version number does not break the test.
    QVERIFY2(QRegularExpression(QStringLiteral("^morvavpn-cli \\d+\\.\\d+\\.\\d+\n$"))
                 .match(QString::fromUtf8(version.out))
                 .hasMatch(),
             version.out.constData());
}

QTEST_GUILESS_MAIN(MorvavpnCliTest)
#include "tst_morvavpn_cli.moc"
