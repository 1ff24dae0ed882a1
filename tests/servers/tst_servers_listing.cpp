// What the servers screen shows for a search text and a connection state:
// the filter, the section title and the choice of the empty-state text.

#include "ui/l10n/app_localizations.h"
#include "ui/screens/servers/servers_listing.h"

#include <QTest>

namespace morva {

namespace {

// Checks the functions that decide what the servers screen shows: the search filter, the counted
// section title and the text for an empty list. A search text passes through serverQuery first and
// the result goes to filterServers, so the filter tests follow the same two steps. Profiles are
// built from bare names and turned back into names afterwards, which lets a comparison cover both
// the choice of rows and their order. The filter that keeps state is held against the plain
// function as its reference.
QList<VpnProfile> profilesNamed(const QStringList &names)
{
    QList<VpnProfile> profiles;
    for (const QString &name : names)
        profiles.append(VpnProfile{name, std::nullopt, QStringLiteral("vless://id@example.test:443"), true});
    return profiles;
}

QStringList namesOf(const QList<VpnProfile> &profiles)
{
    QStringList names;
    for (const VpnProfile &profile : profiles)
        names << profile.name;
    return names;
}

// The names are picked to tell similar searches apart: "york" occurs in two of them but follows a
// space in only one, and "germany" is followed by a space in one and by a digit in the other.
const QStringList kNames{
    QStringLiteral("🇩🇪 — Berlin"), QStringLiteral("Germany Frankfurt"), QStringLiteral("USA New York"),
    QStringLiteral("Yorkshire 1"),   QStringLiteral("germany2"),          QStringLiteral("Türkiye İstanbul"),
};

} // namespace

class ServersListingTest : public QObject {
    Q_OBJECT

private slots:
    void filter_data()
    {
        QTest::addColumn<QString>("searchText");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("empty keeps every server in order") << "" << kNames;
        QTest::newRow("small letters") << "germany" << QStringList{"Germany Frankfurt", "germany2"};
        QTest::newRow("capitals find the same rows") << "GERMANY" << QStringList{"Germany Frankfurt", "germany2"};
        QTest::newRow("mixed case inside a word") << "fRaNk" << QStringList{"Germany Frankfurt"};
        QTest::newRow("without a leading space") << "york" << QStringList{"USA New York", "Yorkshire 1"};
        // Spaces are part of the search. Trimming them would bring back Yorkshire 1 here and
        // germany2 in the next row.
        QTest::newRow("a leading space is kept") << " york" << QStringList{"USA New York"};
        QTest::newRow("a trailing space is kept") << "germany " << QStringList{"Germany Frankfurt"};
        QTest::newRow("the name behind a flag") << "berlin" << QStringList{QStringLiteral("🇩🇪 — Berlin")};
        QTest::newRow("letters beyond ASCII") << QStringLiteral("ÜRKIYE İSTANBUL")
                                              << QStringList{QStringLiteral("Türkiye İstanbul")};
        QTest::newRow("no match") << "zanzibar" << QStringList{};
        // Three spaces are searched for as they stand, and no name contains three in a row, so
        // this is not treated as an empty search.
        QTest::newRow("only spaces") << "   " << QStringList{};
    }

    void filter()
    {
        QFETCH(QString, searchText);
        QFETCH(QStringList, expected);
        const QString query = serverQuery(searchText);
        // The query is the search text in small letters and nothing else; the spaces at its ends
        // survive.
        QCOMPARE(query, searchText.toLower());
        QCOMPARE(namesOf(filterServers(profilesNamed(kNames), query)), expected);
    }

    // The screen's filter remembers the last search; whatever is typed,
    // deleted or reloaded in between, it gives what filterServers gives.
    void theRememberingFilterAgreesWithTheFunction()
    {
        const QList<VpnProfile> first = profilesNamed(kNames);
        // The copy shares its data with first until the append, which detaches it. After that
        // first still has six servers and second has seven.
        QList<VpnProfile> second = first;
        second.append(VpnProfile{QStringLiteral("Germany Hamburg"), std::nullopt, QStringLiteral("vless://x"), true});
        // The order of the steps matters, as each one starts from what the step before left
        // behind. They cover a search that grows, shrinks, is emptied or is replaced, the same
        // query on another list in both directions, and a search that follows one without matches.
        // The lists are held by pointer, so the filter meets the same objects again.
        const struct {
            const QList<VpnProfile> *profiles;
            const char *query;
        } steps[] = {
            {&first, "g"},   {&first, "ge"},  {&first, "ger"}, {&first, "germany"}, {&first, "germany "},
            {&first, "germ"}, {&first, ""},   {&first, "germany"}, {&first, "ny"},  {&first, "y"},
            {&first, " y"},  {&second, " y"}, {&second, "ham"}, {&first, "ham"},   {&first, "zz"},
            {&first, "zzz"}, {&first, "york"},
        };
        // One filter serves all the steps. A new one for each step would have nothing to remember,
        // and a stale result could not show up.
        ServerFilter filter;
        for (const auto &step : steps) {
            const QString query = QString::fromUtf8(step.query);
            QCOMPARE(namesOf(filter.rows(*step.profiles, query)), namesOf(filterServers(*step.profiles, query)));
        }
    }

    void sectionTitle_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en") << "en" << 3 << "All Servers (3)";
        QTest::newRow("en none") << "en" << 0 << "All Servers (0)";
        QTest::newRow("ru") << "ru" << 12 << QStringLiteral("Все серверы (12)");
        // The count is written without a thousands separator.
        QTest::newRow("tr") << "tr" << 5000 << QStringLiteral("Tüm Sunucular (5000)");
    }

    void sectionTitle()
    {
        QFETCH(QString, language);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QCOMPARE(serversSectionTitle(lookupAppLocalizations(QLocale(language)), count), expected);
    }

    void emptyState_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("query");
        QTest::addColumn<std::optional<QString>>("errorCode");
        QTest::addColumn<QString>("expected");

        // No error at all is kept apart from an error whose code is empty: the first reads as
        // loading, the second as a general error.
        const std::optional<QString> none;
        const std::optional<QString> noSubscription = QStringLiteral("no_subscription");
        QTest::newRow("nothing yet") << "en" << "" << none << "Loading servers...";
        QTest::newRow("no subscription") << "en" << "" << noSubscription << "No subscription found";
        // Only the part before the colon picks the message, so "refused" does not appear.
        QTest::newRow("error with details") << "en" << "" << std::optional<QString>(QStringLiteral("network_error: refused"))
                                            << "Network error";
        QTest::newRow("empty error code") << "en" << "" << std::optional<QString>(QString()) << "VPN error";
        // Once something is searched for, the missing match is reported, whatever the error says.
        QTest::newRow("search wins over an error") << "en" << "zz" << noSubscription << "No results found";
        // A single space already counts as a search, in line with the filter, which does not trim.
        QTest::newRow("search without an error") << "en" << " " << none << "No results found";
        QTest::newRow("ru loading") << "ru" << "" << none << QStringLiteral("Загрузка серверов...");
        QTest::newRow("tr error") << "tr" << "" << noSubscription << QStringLiteral("Abonelik bulunamadı");
        QTest::newRow("tr no results") << "tr" << "x" << noSubscription << QStringLiteral("Sonuç bulunamadı");
    }

    void emptyState()
    {
        QFETCH(QString, language);
        QFETCH(QString, query);
        QFETCH(std::optional<QString>, errorCode);
        QFETCH(QString, expected);
        QCOMPARE(serversEmptyStateText(lookupAppLocalizations(QLocale(language)), query, errorCode), expected);
    }
};

} // namespace morva

QTEST_GUILESS_MAIN(morva::ServersListingTest)
#include "tst_servers_listing.moc"
