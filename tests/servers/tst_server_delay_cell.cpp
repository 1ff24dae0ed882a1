// The delay column of the servers screen: a server's text and colour band.

#include "ui/l10n/app_localizations.h"
#include "ui/l10n/localization_support.h"
#include "ui/screens/servers/server_delay_cell.h"

#include <QTest>

namespace morva {

// Checks how one server's delay becomes the text and the colour band of its cell. Each row of
// cell_data pairs a language and a ServerDelay with both expected results, and cell runs once per
// row, fetching the columns by name and comparing text and band separately.
class ServerDelayCellTest : public QObject {
    Q_OBJECT

private slots:
    void cell_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<ServerDelay>("delay");
        QTest::addColumn<QString>("text");
        QTest::addColumn<DelayBand>("band");
        const auto http = [](int ms) { return ServerDelay{DelayResult{ms, DelayKind::http}, false}; };
        QTest::newRow("fast") << "en" << http(299) << "299 ms" << DelayBand::fast;
        // A band begins at its lower bound: 299 is still fast, 300 is already fair and 800 is
        // already slow.
        QTest::newRow("fair from 300") << "en" << http(300) << "300 ms" << DelayBand::fair;
        QTest::newRow("slow from 800") << "ru" << http(800) << "800 мс" << DelayBand::slow;
        // The flag is true although a result exists. The result wins: the cell shows 87 and its
        // band, not the ellipsis.
        QTest::newRow("connection time only") << "tr" << ServerDelay{DelayResult{87, DelayKind::tcp}, true}
                                              << "TCP 87 ms" << DelayBand::fast;
        // A result without a number is a finished measurement that got no answer, unlike a
        // ServerDelay with no result at all, which is measuring or blank.
        QTest::newRow("no answer") << "en" << ServerDelay{DelayResult{std::nullopt, DelayKind::http}, false}
                                   << "timeout" << DelayBand::timeout;
        QTest::newRow("no answer ru") << "ru" << ServerDelay{DelayResult{std::nullopt, DelayKind::tcp}, false}
                                      << "тайм-аут" << DelayBand::timeout;
        QTest::newRow("measuring") << "tr" << ServerDelay{std::nullopt, true} << "…" << DelayBand::measuring;
        QTest::newRow("never measured") << "en" << ServerDelay{} << "" << DelayBand::blank;
    }
    void cell()
    {
        QFETCH(QString, language);
        QFETCH(ServerDelay, delay);
        QFETCH(QString, text);
        QFETCH(DelayBand, band);
        QCOMPARE(delayText(appLocalizationsOrEnglish(language), delay), text);
        QCOMPARE(delayBand(delay), band);
    }
};

} // namespace morva

QTEST_APPLESS_MAIN(morva::ServerDelayCellTest)
#include "tst_server_delay_cell.moc"
