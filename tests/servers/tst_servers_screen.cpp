// The servers screen inside the application root: the rows it lists for a
// search, its empty states, the clear button, picking a server by mouse and by
// keyboard, what it exposes to assistive technology, and how it paints a row.

#include "../controls/pixel_probe.h"
#include "servers_fixture.h"
#include "ui/screens/servers/server_delay_cell.h"
#include "ui/screens/servers/server_item.h"
#include "ui/screens/servers/server_list_model.h"
#include "ui/screens/servers/server_list_view.h"
#include "ui/screens/servers/server_search_field.h"
#include "providers/settings_provider.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/theme_context.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QSignalSpy>
#include <qcoro/qcorotask.h>
#include <QTest>

#include <algorithm>

namespace morva {

using testing::sampleServers;
using testing::ServersRoot;

namespace {

// Drives the servers screen as a user would and reads the outcome from its model, its texts and
// its pixels. Most tests build a ServersRoot, enter the screen and hand it servers, a selected
// position, a VPN state and an error through show; then they type, click or press keys. A server's
// position is not its row, because a title row stands in front: server 1 is row 2. Tests therefore
// go through indexOfServer to reach a server. What the VPN side was asked to do is read from the
// lists and counters in root.fixture.
QStringList shownNames(const ServersScreen &screen)
{
    QStringList names;
    for (const VpnProfile &profile : screen.model()->servers())
        names << profile.name;
    return names;
}

// The point is in viewport coordinates, as visualRect gives them, so a click must be sent to the
// list's viewport and not to the list itself. The position counts the servers shown at that
// moment, and the row has to be scrolled into view for the point to hit it.
QPoint centreOfServer(const ServersScreen &screen, qsizetype position)
{
    return screen.list()->visualRect(screen.model()->indexOfServer(position)).center();
}

} // namespace

class ServersScreenTest : public QObject {
    Q_OBJECT

private slots:
    // The model alone, through the changes the screen makes: from empty to a
    // list, a new title, a selection moved and cleared, a shorter list, empty.
    void theListModelKeepsTheItemModelContract()
    {
        ServerListModel model;
        // The check is given the model while it is still empty, before the first change.
        ServersRoot::checkModel(&model);
        const QList<VpnProfile> servers = sampleServers();

        model.setSectionTitle(QStringLiteral("All Servers (0)"));
        model.setServers(servers);
        // Twelve servers and the title row make 13.
        QCOMPARE(model.rowCount(), 13);
        model.setSectionTitle(QStringLiteral("All Servers (12)"));
        model.setSelected(servers.at(3));
        // The selection moves straight from 3 to 5 without being cleared in between, so the model
        // itself has to take the mark off the old row.
        model.setSelected(servers.at(5));
        QVERIFY(model.indexOfServer(5).data(ServerListModel::SelectedRole).toBool());
        QVERIFY(!model.indexOfServer(3).data(ServerListModel::SelectedRole).toBool());
        // Only servers 0 and 1 remain, so the selected server 5 is no longer in the list. The
        // model has to cope with a selection that has no row, and with clearing it afterwards.
        model.setServers(servers.mid(0, 2));
        QCOMPARE(model.rowCount(), 3);
        model.setSelected(std::nullopt);
        model.setServers({});
        // With no servers the title row goes as well, although a title is still set; otherwise
        // this would be 1.
        QCOMPARE(model.rowCount(), 0);
        // An empty model has no row 0, and asking for its server must give nothing instead of
        // reading past the list.
        QVERIFY(!model.serverAt(model.index(0)).has_value());
    }

    void theTitleCountsTheRowsShown()
    {
        ServersRoot root;
        QVERIFY(root.enter());
        root.show(sampleServers());
        ServersScreen &screen = *root.screen();
        QCOMPARE(screen.sectionTitle(), QStringLiteral("All Servers (12)"));
        QCOMPARE(screen.model()->rowCount(), 13);  // the title row, then the servers
        QCOMPARE(screen.model()->index(0).data().toString(), QStringLiteral("All Servers (12)"));

        // Typed in capitals and searched in small letters. "ny" occurs in Germany and in Almanya,
        // which leaves 3 of the 12 servers, and the title follows the rows shown rather than the
        // whole list.
        QTest::keyClicks(screen.searchField(), QStringLiteral("NY"));
        QCOMPARE(screen.query(), QStringLiteral("ny"));
        QCOMPARE(shownNames(screen), (QStringList{"Germany Frankfurt", "Germany 2", "Almanya, Munich"}));
        QCOMPARE(screen.sectionTitle(), QStringLiteral("All Servers (3)"));
        QVERIFY(screen.showsList());
    }

    void emptyStates_data()
    {
        QTest::addColumn<bool>("withServers");
        QTest::addColumn<QString>("search");
        QTest::addColumn<std::optional<QString>>("errorCode");
        QTest::addColumn<QString>("expected");

        const std::optional<QString> noSubscription = QStringLiteral("no_subscription");
        QTest::newRow("loading") << false << "" << std::optional<QString>() << "Loading servers...";
        QTest::newRow("no subscription") << false << "" << noSubscription << "No subscription found";
        // Servers exist here and an error is set, yet the text speaks of the search, because the
        // search is what emptied the list.
        QTest::newRow("no results despite an error") << true << "zanzibar" << noSubscription << "No results found";
        // Even with no servers to search, typed text takes precedence over the error.
        QTest::newRow("no results in an empty list") << false << "a" << noSubscription << "No results found";
    }

    void emptyStates()
    {
        QFETCH(bool, withServers);
        QFETCH(QString, search);
        QFETCH(std::optional<QString>, errorCode);
        QFETCH(QString, expected);

        ServersRoot root;
        QVERIFY(root.enter());
        root.show(withServers ? sampleServers() : QList<VpnProfile>{}, std::nullopt, VpnState::disconnected,
                  errorCode);
        ServersScreen &screen = *root.screen();
        // An empty search sends no keys, so the first two rows of the table see the field
        // untouched.
        QTest::keyClicks(screen.searchField(), search);
        QVERIFY(!screen.showsList());
        // The title row is gone too, so a search without matches does not leave a lone heading
        // above the empty text.
        QCOMPARE(screen.model()->rowCount(), 0);
        QCOMPARE(screen.emptyStateText(), expected);
    }

    void theClearButtonShowsOnlyWithText()
    {
        ServersRoot root;
        QVERIFY(root.enter());
        root.show(sampleServers());
        ServersScreen &screen = *root.screen();
        QAbstractButton *clear = screen.searchField()->clearButton();
        QVERIFY(!clear->isVisible());

        // A single letter is enough to bring up the button, and j occurs in only one of the sample
        // names.
        QTest::keyClick(screen.searchField(), Qt::Key_J);
        QVERIFY(clear->isVisible());
        QCOMPARE(shownNames(screen), (QStringList{"Japan Osaka"}));

        // The click has to travel the whole way: the field is emptied, the query follows, the
        // button hides itself and all the servers return.
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(screen.searchField()->text(), QString());
        QCOMPARE(screen.query(), QString());
        QVERIFY(!clear->isVisible());
        // This counts servers, not model rows, so the title is not included and the number is 12,
        // not 13.
        QCOMPARE(screen.model()->servers().size(), 12);
    }

    void tappingARowSwitchesAndReturnsHome_data()
    {
        QTest::addColumn<qsizetype>("tapped");
        QTest::addColumn<VpnState>("state");
        QTest::addColumn<bool>("reconnects");

        // Server 2 is selected before the tap, so tapping 5 is a change and tapping 2 is not. A
        // reconnect is expected only for a change made while connected.
        QTest::newRow("another server, disconnected") << qsizetype(5) << VpnState::disconnected << false;
        QTest::newRow("another server, connected") << qsizetype(5) << VpnState::connected << true;
        QTest::newRow("the selected server, connected") << qsizetype(2) << VpnState::connected << false;
        QTest::newRow("the selected server, disconnected") << qsizetype(2) << VpnState::disconnected << false;
    }

    void tappingARowSwitchesAndReturnsHome()
    {
        QFETCH(qsizetype, tapped);
        QFETCH(VpnState, state);
        QFETCH(bool, reconnects);

        ServersRoot root;
        QVERIFY(root.enter());
        const QList<VpnProfile> servers = sampleServers();
        root.show(servers, 2, state);
        ServersScreen &screen = *root.screen();

        QTest::mouseClick(screen.list()->viewport(), Qt::LeftButton, {}, centreOfServer(screen, tapped));
        // The path is compared straight after the click, so going home does not wait for the
        // reconnect. It happens for the already selected server as well.
        QCOMPARE(root.path(), QStringLiteral("/home"));
        QCOMPARE(root.vpn.selected(), std::optional<VpnProfile>(servers.at(tapped)));
        if (reconnects) {
            // The connect request may come on a later turn of the event loop, so it is waited for.
            // Once it is there, the old connection must have been ended exactly once.
            QTRY_COMPARE(root.fixture.engine.connectRequests.size(), 1);
            QCOMPARE(root.fixture.engine.connectRequests.first(), servers.at(tapped));
            QCOMPARE(root.fixture.engine.disconnectRequests, 1);
        } else {
            // There is no event to wait for when nothing should happen. Pending events are run
            // first, so that a request already queued would be counted before the comparison with
            // zero.
            QCoreApplication::processEvents();
            QCOMPARE(root.fixture.engine.connectRequests.size(), 0);
            QCOMPARE(root.fixture.engine.disconnectRequests, 0);
        }
    }

    void theKeyboardPicksARow()
    {
        ServersRoot root;
        QVERIFY(root.enter());
        const QList<VpnProfile> servers = sampleServers();
        root.show(servers, 0);
        ServersScreen &screen = *root.screen();
        ServerListView *list = screen.list();

        // Tab from the search field skips the hidden clear button.
        screen.searchField()->setFocus(Qt::OtherFocusReason);
        // A real Tab key is used for this step, because the list tells focus that came from the
        // keyboard apart from other focus, as the check of keyboardFocus shows.
        QTest::keyClick(screen.searchField(), Qt::Key_Tab);
        QVERIFY(list->hasFocus());
        QVERIFY(list->keyboardFocus());
        // The title row is passed over: the first stop is the first server.
        QCOMPARE(list->currentIndex(), screen.model()->indexOfServer(0));
        // Up on the first server stays where it is; it must not land on the title row, which
        // cannot be picked.
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->currentIndex(), screen.model()->indexOfServer(0));
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        // Three steps down from server 0 reach server 3.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex(), screen.model()->indexOfServer(3));
        // Return does what a click does: it selects the current server and goes home.
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(root.path(), QStringLiteral("/home"));
        QCOMPARE(root.vpn.selected(), std::optional<VpnProfile>(servers.at(3)));
    }

    void rowsShowFlagsLabelsAndTheSelection()
    {
        ServersRoot root;
        QVERIFY(root.enter());
        root.show(sampleServers(), 1);
        const ServerListModel &model = *root.screen()->model();
        // The row is looked up by server position, so the numbers below are places in the sample
        // list and the title row needs no allowance.
        const auto row = [&model](qsizetype position) { return model.indexOfServer(position); };

        // A flag in front: that flag and the name behind it.
        QCOMPARE(row(0).data().toString(), QStringLiteral("Berlin"));
        QCOMPARE(row(0).data(ServerListModel::FlagRole).toString(), QStringLiteral("🇩🇪"));
        // A country name in front: the derived flag and the whole name.
        QCOMPARE(row(4).data().toString(), QStringLiteral("Almanya, Munich"));
        QCOMPARE(row(4).data(ServerListModel::FlagRole).toString(), QStringLiteral("🇩🇪"));
        // Anything else: no flag (the globe) and the whole name.
        QCOMPARE(row(3).data().toString(), QStringLiteral("Premium Node 7"));
        QCOMPARE(row(3).data(ServerListModel::FlagRole).toString(), QString());

        // All twelve rows are checked, not just the selected one, so a second marked row would be
        // found.
        for (qsizetype position = 0; position < 12; ++position)
            QCOMPARE(row(position).data(ServerListModel::SelectedRole).toBool(), position == 1);
    }

    void assistiveTechnologyReadsTheFieldAndEveryRow()
    {
        ServersRoot root;
        QVERIFY(root.enter());
        root.show(sampleServers());
        ServersScreen &screen = *root.screen();

        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(screen.searchField());
        // The interface is checked before use, because the next line would otherwise follow a null
        // pointer.
        QVERIFY(field);
        QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Search by country or city..."));

        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(screen.list());
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QStringList names;
        // A list may expose children that are not rows, or none at some place, so only those with
        // the list item role are collected.
        for (int child = 0; child < list->childCount(); ++child) {
            QAccessibleInterface *item = list->child(child);
            if (item && item->role() == QAccessible::ListItem)
                names << item->text(QAccessible::Name);
        }
        // The title row is read out as an item too, ahead of the servers: 1 + 12 = 13.
        QCOMPARE(names.size(), 13);
        QCOMPARE(names.first(), QStringLiteral("All Servers (12)"));
        QVERIFY(names.contains(QStringLiteral("Berlin")));
        QVERIFY(names.contains(QStringLiteral("Premium Node 7")));
    }

    void aNotificationRedrawsOnlyTheRowsWhoseSelectionChanged()
    {
        ServersRoot root;
        QVERIFY(root.enter());
        const QList<VpnProfile> servers = sampleServers();
        root.show(servers, 1);
        ServersScreen &screen = *root.screen();
        // The spies start after the first show, so the signals sent while the list was being
        // filled are not counted.
        QSignalSpy resets(screen.model(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(screen.model(), &QAbstractItemModel::dataChanged);

        // Same servers, but another selection and another state in one go. A reset would make the
        // view drop its current row and scroll position, so the model has to report single rows
        // instead.
        root.show(servers, 6, VpnState::connected);
        QCOMPARE(resets.size(), 0);
        QList<int> changedRows;
        // Only the first row of each signal is noted. One signal spanning rows 2 to 7 would give a
        // single entry and fail the comparison below.
        for (const QList<QVariant> &change : changes)
            changedRows << change.at(0).toModelIndex().row();
        // The two rows may be reported in either order, so they are sorted before they are
        // compared.
        std::sort(changedRows.begin(), changedRows.end());
        QCOMPARE(changedRows, (QList<int>{2, 7}));  // servers 1 and 6 behind the title row

        // The spy keeps what it has recorded, so it is emptied before the next step, where only
        // the VPN state differs and no row may be redrawn.
        changes.clear();
        root.show(servers, 6, VpnState::connecting);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(changes.size(), 0);
    }

    void theSelectedRowIsVioletWithACheck()
    {
        ServersRoot root;
        QVERIFY(root.enter());
        root.show(sampleServers(), 2);
        ServersScreen &screen = *root.screen();
        const AppColors palette = colors(&screen);
        // The picture is taken of the viewport, so the rectangles that visualRect returns can be
        // used on it directly.
        const QImage image = morva::testing::snapshot(*screen.list()->viewport());

        const auto rowRect = [&screen](qsizetype position) {
            return screen.list()->visualRect(screen.model()->indexOfServer(position));
        };
        // right() of a QRect is its last pixel, one less than left plus width, so the area starts
        // one pixel before the place reserved for the check. The 2 extra columns make it end one
        // pixel after, which leaves a pixel to spare on both sides.
        const auto checkArea = [](const QRect &row) {
            return QRect(row.right() - controlMetrics().serverItem.paddingHorizontal - controlMetrics().serverItem.checkSize, row.top(),
                         controlMetrics().serverItem.checkSize + 2, row.height());
        };
        // The label begins after the padding and the flag slot. A strip 120 pixels wide is enough
        // to meet some of its letters; it need not hold the whole name.
        const auto labelArea = [](const QRect &row) {
            return QRect(row.left() + controlMetrics().serverItem.paddingHorizontal + controlMetrics().serverItem.flagSlot, row.top(), 120,
                         row.height());
        };
        const auto slotArea = [](const QRect &row) {
            return QRect(row.left() + controlMetrics().serverItem.paddingHorizontal, row.top(), controlMetrics().serverItem.flagSlot, row.height());
        };
        using morva::testing::nearest;

        // A small result means that some pixel in the area comes close to the colour. Up to 4
        // counts as found; the checks on the other row ask for more than 40, so that nothing there
        // even resembles violet.
        QVERIFY(nearest(image, labelArea(rowRect(2)), accent::violet) <= 4);
        QVERIFY(nearest(image, checkArea(rowRect(2)), accent::violet) <= 4);
        // Row 1 is the counterpart: without it, a list that painted all its rows violet would
        // pass.
        QVERIFY(nearest(image, labelArea(rowRect(1)), accent::violet) > 40);
        QVERIFY(nearest(image, checkArea(rowRect(1)), accent::violet) > 40);
        // This shows that the area really meets the letters of row 1, so the missing violet above
        // is not just an empty patch.
        QVERIFY(nearest(image, labelArea(rowRect(1)), palette.textPrimary) <= 4);
        // "Premium Node 7" names no country: a muted globe stands in the slot.
        QVERIFY(nearest(image, slotArea(rowRect(3)), palette.textMuted) <= 4);
    }

    void aLanguageChangeRewritesEveryText()
    {
        ServersRoot root;
        QVERIFY(root.enter());
        root.show(sampleServers());
        ServersScreen &screen = *root.screen();
        // The English name is checked first, so that the Turkish one at the end proves a change.
        QCOMPARE(screen.searchField()->clearButton()->accessibleName(), QStringLiteral("Clear"));

        // waitFor runs the event loop until the setting has been changed, so the screen's own
        // texts can be compared at once, without retrying.
        QCoro::waitFor(root.fixture.scope.get<SettingsProvider>().setLanguage(QStringLiteral("tr")));
        QCOMPARE(screen.searchField()->placeholderText(), QStringLiteral("Ülke veya şehir ara..."));
        QCOMPARE(screen.searchField()->accessibleName(), QStringLiteral("Ülke veya şehir ara..."));
        QCOMPARE(screen.sectionTitle(), QStringLiteral("Tüm Sunucular (12)"));
        QCOMPARE(screen.list()->accessibleName(), QStringLiteral("Sunucular"));
        // The toolkit's own Turkish texts name the clear button; the toolkit
        // announces them through a posted event.
        QTRY_COMPARE(screen.searchField()->clearButton()->accessibleName(), QStringLiteral("Temizle"));

        // An empty list without an error brings up the loading text, which must also come in the
        // new language although it was not on show during the change.
        root.show({});
        QCOMPARE(screen.emptyStateText(), QStringLiteral("Sunucular yükleniyor..."));
    }

    void delaysFillTheColumnAsTheyArriveAndWaitWhileTheTunnelIsUp()
    {
        ServersRoot root;
        const QList<VpnProfile> servers = sampleServers();
        // Only the first two servers get an answer: one a time, the other a measurement that ended
        // without one.
        root.fixture.delays.answers = {{servers[0].name, DelayResult{87, DelayKind::http}},
                                       {servers[1].name, DelayResult{std::nullopt, DelayKind::http}}};
        // Holding the measurement open keeps the other ten servers waiting. If it ended, the
        // measuring state could not be observed.
        root.fixture.delays.holdOpen = true;
        // The servers are set before the screen is entered, so the list is already complete when
        // opening it starts the measurement.
        root.show(servers);
        QVERIFY(root.enter());
        ServersScreen &screen = *root.screen();
        // The value is read from the model anew at each call, since the same position is expected
        // to change from measuring to blank.
        const auto delayAt = [&screen](qsizetype position) {
            return screen.model()->indexOfServer(position).data(ServerListModel::DelayRole).value<ServerDelay>();
        };
        // Opening the screen measured the list: two answers came, the rest are awaited.
        QCOMPARE(root.fixture.delays.requests, QList<QList<VpnProfile>>{servers});
        QCOMPARE(delayAt(0).result, std::optional(DelayResult{87, DelayKind::http}));
        // A result without a time is an answer too: the row shows a timeout and no longer waits.
        QCOMPARE(delayBand(delayAt(1)), DelayBand::timeout);
        QCOMPARE(delayBand(delayAt(2)), DelayBand::measuring);
        QCOMPARE(screen.delayNoteText(), QString());
        // Assistive technology reads the delay as the row's description.
        QCOMPARE(screen.model()->indexOfServer(0).data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("87 ms"));

        // The tunnel comes up: the measurement ends, and the screen says why nothing more comes.
        root.show(servers, std::nullopt, VpnState::connected);
        // The stop flag handed to the first measurement must be set, so that the measurement is
        // really ended and not merely ignored.
        QVERIFY(*root.fixture.delays.stops.first());
        // A row that was still waiting becomes blank; nothing will answer it now, so it may not go
        // on showing that it is being measured.
        QCOMPARE(delayBand(delayAt(2)), DelayBand::blank);
        QCOMPARE(screen.delayNoteText(), QStringLiteral("Delays are measured while the VPN is off."));

        // Down again: the list is measured anew.
        root.show(servers);
        // One request from opening the screen and one from the tunnel going down make 2, so none
        // was made while the tunnel was up.
        QCOMPARE(root.fixture.delays.requests.size(), 2);
        QCOMPARE(screen.delayNoteText(), QString());
        // Held measurements resume on a later turn of the event loop; they must
        // end before the fixture goes, or their coroutines are never freed.
        root.fixture.delays.release();
        // The wait runs the event loop until no measurement is held any more. The fixture may be
        // destroyed only after that.
        QVERIFY(QTest::qWaitFor([&root] { return root.fixture.delays.held == 0; }));
    }

    void everyEntryRefreshesAndStartsWithAnEmptySearch()
    {
        ServersRoot root;
        // Demo mode has to be on before the screen is entered, because entering is what starts the
        // refresh.
        root.vpn.setDemoMode(true);
        QVERIFY(root.enter());
        // The refresh after the first frame loads the demo servers, which no delay test can reach.
        QTRY_COMPARE(root.screen()->model()->servers().size(), 3);
        QVERIFY(root.fixture.delays.requests.isEmpty());
        // The search is left in place on purpose: it narrows three servers to one, so the second
        // entry has something to reset.
        QTest::keyClicks(root.screen()->searchField(), QStringLiteral("abd"));
        QCOMPARE(root.screen()->model()->servers().size(), 1);

        root.app->router().go(QStringLiteral("/home"));
        root.vpn.showPreview(VpnPreview{});
        // root.screen() is asked for again from here on and not kept in a reference, as entering
        // again may put another screen in its place.
        QVERIFY(root.enter());
        QCOMPARE(root.screen()->searchField()->text(), QString());
        QCOMPARE(root.screen()->query(), QString());
        // Three servers and not one: the list is filled after the second entry, and the old search
        // no longer narrows it.
        QTRY_COMPARE(root.screen()->model()->servers().size(), 3);
    }
};

} // namespace morva

// The tests show widgets, move the focus and take pictures, so they need a full QApplication.
QTEST_MAIN(morva::ServersScreenTest)
#include "tst_servers_screen.moc"
