// The kill switch as the daemon keeps it: KILLSWITCH ON/OFF applies the firewall and
// remembers the choice in the support folder, STOP (a deliberate disconnect) takes
// it away, START leaves it alone, and a restarted daemon restores what it remembers.
// The firewall itself is a recorder here; the test network loads the real one.
#include "helper_fixture.h"
#include "kill_switch.h"

#include <QFile>
#include <QTest>

using namespace morva::helper;
using namespace morva::helper::test;

namespace {

const QByteArray kOk("OK\n");
const QByteArray kRefused("ERR killswitch\n");

// The choice is the mere existence of this file; its content is not looked at.
bool remembered(const HelperFolder& folder)
{
    return QFile::exists(QString::fromStdString(folder.paths().supportDir + "/killswitch"));
}

} // namespace

class TestHelperKillSwitch : public QObject {
    Q_OBJECT

private slots:
    void requests_data();
    void requests();
    void aRestartedDaemonRestoresTheChoice_data();
    void aRestartedDaemonRestoresTheChoice();
    void rulesLetOnlyTheTunnelOut();
};

// Replies pair up with requests by position. The firewall calls are the recorded arguments in
// order, so a missing, extra or swapped call fails the row.
void TestHelperKillSwitch::requests_data()
{
    QTest::addColumn<QList<QByteArray>>("requests");
    QTest::addColumn<QList<QByteArray>>("replies");
    QTest::addColumn<bool>("firewallWorks");
    QTest::addColumn<QList<bool>>("firewallCalls");
    QTest::addColumn<bool>("rememberedAfter");

    const QByteArray start = startRequest(R"({"type":"vless","server":"a.example","server_port":443,"uuid":"u"})");
    QTest::newRow("on") << QList<QByteArray>{"KILLSWITCH ON\n"} << QList<QByteArray>{kOk} << true
                        << QList<bool>{true} << true;
    QTest::newRow("on, then off") << QList<QByteArray>{"KILLSWITCH ON\n", "KILLSWITCH OFF\n"}
                                  << QList<QByteArray>{kOk, kOk} << true << QList<bool>{true, false} << false;
    // The single true in the list means that START makes no firewall call of its own.
    QTest::newRow("a start leaves it on") << QList<QByteArray>{"KILLSWITCH ON\n", start}
                                          << QList<QByteArray>{kOk, kOk} << true << QList<bool>{true} << true;
    // The client restores a lost tunnel by sending the same START again.
    QTest::newRow("a start again restarts sing-box and leaves it on")
        << QList<QByteArray>{"KILLSWITCH ON\n", start, start} << QList<QByteArray>{kOk, kOk, kOk} << true
        << QList<bool>{true} << true;
    // STOP has the same effect as KILLSWITCH OFF: one call with false, and the record is gone.
    QTest::newRow("a deliberate stop takes it away")
        << QList<QByteArray>{"KILLSWITCH ON\n", start, "STOP\n"} << QList<QByteArray>{kOk, kOk, kOk} << true
        << QList<bool>{true, false} << false;
    // The argument is case-sensitive and required. The recorder would have agreed, so the empty
    // call list shows that the refusal comes before the firewall is reached.
    QTest::newRow("neither on nor off") << QList<QByteArray>{"KILLSWITCH on\n", "KILLSWITCH\n"}
                                        << QList<QByteArray>{"ERR bad_argument\n", "ERR bad_argument\n"} << true
                                        << QList<bool>{} << false;
    // Remembered anyway, so that the daemon tries again when it starts.
    QTest::newRow("firewall refuses on") << QList<QByteArray>{"KILLSWITCH ON\n"} << QList<QByteArray>{kRefused}
                                         << false << QList<bool>{true} << true;
    // Nothing was remembered beforehand, so this row shows that the firewall is asked even then,
    // and that a failed OFF leaves no record.
    QTest::newRow("firewall refuses off") << QList<QByteArray>{"KILLSWITCH OFF\n"} << QList<QByteArray>{kRefused}
                                          << false << QList<bool>{false} << false;
}

void TestHelperKillSwitch::requests()
{
    QFETCH(QList<QByteArray>, requests);
    QFETCH(QList<QByteArray>, replies);
    QFETCH(bool, firewallWorks);
    QFETCH(QList<bool>, firewallCalls);
    QFETCH(bool, rememberedAfter);
    // Unlike the folders made with false, this one lets a START be answered OK, which the rows
    // with a tunnel need.
    HelperFolder folder;
    // Declared after the folder and therefore destroyed before it.
    RunningHelper helper(folder);
    helper.setKillSwitchSucceeds(firewallWorks);
    // Both lists must have the same length, because the replies are indexed by the count of
    // requests.
    for (qsizetype i = 0; i < requests.size(); ++i)
        QCOMPARE(sendRequest(folder.paths().socketPath, requests[i]), replies[i]);
    const std::vector<bool> calls = helper.killSwitchCalls();
    QCOMPARE(QList<bool>(calls.begin(), calls.end()), firewallCalls);
    QCOMPARE(remembered(folder), rememberedAfter);
}

void TestHelperKillSwitch::aRestartedDaemonRestoresTheChoice_data()
{
    QTest::addColumn<bool>("wasOn");
    QTest::newRow("was on: blocks again") << true;
    // Off is applied too, not just assumed: the restart calls the firewall with false.
    QTest::newRow("was off: a leftover table goes") << false;
}

void TestHelperKillSwitch::aRestartedDaemonRestoresTheChoice()
{
    QFETCH(bool, wasOn);
    HelperFolder folder(false);
    {
        // The inner scope ends this daemon before the next one is made, so the choice can pass
        // between them only through the folder.
        RunningHelper before(folder);
        QCOMPARE(sendRequest(folder.paths().socketPath, wasOn ? "KILLSWITCH ON\n" : "KILLSWITCH OFF\n"), kOk);
    }
    // A recorder of its own, so that the first daemon's call is not counted. The lambda holds it
    // by reference; the Helper below is a temporary and is gone before the list is.
    QList<bool> calls;
    HelperOptions options = testOptions();
    options.killSwitch = [&calls](bool on) {
        calls.push_back(on);
        return true;
    };
    Helper(folder.paths(), std::move(options)).restoreKillSwitch();
    // Exactly one call is expected in both rows, carrying the remembered value.
    QCOMPARE(calls, QList<bool>{wasOn});
}

void TestHelperKillSwitch::rulesLetOnlyTheTunnelOut()
{
    const QString rules = QString::fromStdString(killSwitchNftables("utun225"));
    // Only the text of the rules is checked. The mark is the same number as default_mark in the
    // route section that tst_helper_outbound.cpp expects, 0x4d56, so the connections sing-box
    // itself makes to the server get past the block. Ports 68 and 67 are DHCP, without which the
    // machine could not renew its address.
    for (const char *expected : {"table inet morvavpn_killswitch {", "hook output", "oifname \"lo\" accept",
                                 "oifname \"utun225\" accept", "meta mark 0x00004d56 accept", "192.168.0.0/16",
                                 "fe80::/10", "udp sport 68 udp dport 67 accept"})
        QVERIFY2(rules.contains(QLatin1String(expected)), expected);
    // In an nftables chain the first accept or reject a packet meets settles it there, so the
    // reject has to come after all the accepts.
    QVERIFY2(rules.trimmed().endsWith(QLatin1String("reject\n  }\n}")), qPrintable(rules));
    // The same rules for pf: everything else is blocked, last.
    const QString anchor = QString::fromStdString(killSwitchPfAnchor("utun225"));
    // In pf the last matching rule wins unless a rule says quick. Without that word the closing
    // block rule would override this pass.
    QVERIFY(anchor.contains(QLatin1String("pass out quick on utun225 all")));
    QVERIFY(anchor.trimmed().endsWith(QLatin1String("block return out all")));
}

QTEST_GUILESS_MAIN(TestHelperKillSwitch)
#include "tst_helper_kill_switch.moc"
