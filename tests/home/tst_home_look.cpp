// How each connection state shows on the home screen: the table of the
// button's label, colours and icon, the status card's text and dot, and the
// status line, first as the look functions give it and then as the screen
// paints it.

#include "home_fixture.h"
#include "../controls/pixel_probe.h"
#include "ui/l10n/app_localizations.h"
#include "ui/screens/home/connect_button.h"
#include "ui/screens/home/connection_look.h"
#include "ui/screens/home/status_card.h"
#include "ui/screens/home/status_line.h"
#include "ui/theme/control_metrics.h"

#include <QApplication>
#include <QHoverEvent>
#include <QTest>

using namespace morva;
using namespace morva::testing;

// Holds one row of expected values per VpnState against two sources in turn: the look functions,
// then a live HomeScreen showing the same state through a VpnPreview. A widget that stops
// following its look function therefore fails in the second half while the first still passes. A
// separate test sends hover and press events to the connect button and compares one pixel between
// them. Each run builds its own HomeFixture, so nothing carries over between rows, and fades are
// finished with fixture.advance before pixels are read. The metatype declarations must stand at
// global scope and ahead of the test class, whose columns use both types.
Q_DECLARE_METATYPE(morva::VpnState)
Q_DECLARE_METATYPE(std::optional<morva::IconName>)

namespace {

// Expected colours are written out as numbers instead of being read from AppColors. A changed
// theme value then fails here rather than being compared with itself.
const QColor kViolet(0x8B5CF6);
const QColor kRed(0xF0616D);
const QColor kAmber(0xF5A524);
// The dark theme's neutrals.
const QColor kSecondary(0x98A1B2);
const QColor kMuted(0x5C6576);
const QColor kPrimary(0xECEFF5);
const QColor kPage(0x0A0D14);

using Icon = std::optional<IconName>;

} // namespace

class HomeLookTest : public QObject {
    Q_OBJECT

private slots:
    // Values are matched to columns by position, so a new column needs a value at the same place
    // in each row. Plain literals arrive as QString, and Icon() is an empty optional, meaning that
    // no icon is expected.
    void eachState_data()
    {
        QTest::addColumn<VpnState>("state");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("frame");
        QTest::addColumn<QColor>("labelColour");
        QTest::addColumn<Icon>("icon");  // none: the crest
        QTest::addColumn<bool>("glows");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("statusColour");
        QTest::addColumn<QColor>("dot");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QColor>("lineColour");
        QTest::addColumn<int>("lineWeight");
        QTest::addColumn<Icon>("lineIcon");
        QTest::addColumn<bool>("tapDisconnects");

        // Weight 500 goes with the rows whose status line has no icon; connected and error pair
        // weight 600 with one. Muted is expected for the frame, the dot and the line, while the
        // card's text stays primary.
        QTest::newRow("disconnected") << VpnState::disconnected << "Connect" << kMuted << kSecondary
                                      << Icon(IconName::Power) << false << "VPN Not Connected" << kPrimary << kMuted
                                      << "Not Connected" << kMuted << 500 << Icon() << false;
        // The button already has its violet frame and glow here, while amber marks only the card's
        // dot and the status line. A tap at this point has to cancel the attempt, hence the final
        // true.
        QTest::newRow("connecting") << VpnState::connecting << "Connecting..." << kViolet << kSecondary
                                    << Icon(IconName::Sync) << true << "Connecting..." << kPrimary << kAmber
                                    << "Connecting..." << kAmber << 500 << Icon() << true;
        QTest::newRow("connected") << VpnState::connected << "Disconnect" << kViolet << kViolet << Icon() << true
                                   << "VPN Connected" << kViolet << kViolet << "Protected" << kViolet << 600
                                   << Icon(IconName::CheckCircle) << true;
        QTest::newRow("reconnecting") << VpnState::reconnecting << "Reconnect" << kViolet << kSecondary
                                      << Icon(IconName::Sync) << true << "Reconnecting..." << kPrimary << kAmber
                                      << "Reconnecting..." << kAmber << 500 << Icon() << true;
        // The frame loses its violet and the glow goes out as soon as disconnecting starts, though
        // the Sync icon stays. The tap still maps to disconnect, so it cannot start a new
        // connection halfway through.
        QTest::newRow("disconnecting") << VpnState::disconnecting << "Disconnecting..." << kMuted << kSecondary
                                       << Icon(IconName::Sync) << false << "Disconnecting..." << kPrimary << kMuted
                                       << "Disconnecting..." << kMuted << 500 << Icon() << true;
        // Error is the row where the frame, the button's label, the dot and the line all turn red,
        // yet the card's text stays primary. A tap does not disconnect, because there is no tunnel
        // to end.
        QTest::newRow("error") << VpnState::error << "Retry" << kRed << kRed << Icon(IconName::ErrorOutline) << false
                               << "Connection Error" << kPrimary << kRed << "Connection Error" << kRed << 600
                               << Icon(IconName::AlertCircle) << false;
    }

    void eachState()
    {
        QFETCH(VpnState, state);
        QFETCH(QString, label);
        QFETCH(QColor, frame);
        QFETCH(QColor, labelColour);
        QFETCH(Icon, icon);
        QFETCH(bool, glows);
        QFETCH(QString, status);
        QFETCH(QColor, statusColour);
        QFETCH(QColor, dot);
        QFETCH(QString, line);
        QFETCH(QColor, lineColour);
        QFETCH(int, lineWeight);
        QFETCH(Icon, lineIcon);
        QFETCH(bool, tapDisconnects);

        // Language and theme are fixed, so the literals in the rows do not depend on the machine's
        // locale or colour scheme.
        const AppLocalizations &en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
        const AppColors &dark = AppColors::dark();

        const ConnectButtonLook button = connectButtonLook(state, en, dark);
        QCOMPARE(button.label, label);
        QCOMPARE(button.frame, frame);
        QCOMPARE(button.labelColour, labelColour);
        QCOMPARE(button.icon, icon);
        QCOMPARE(button.glows, glows);
        // The glow and isActive must agree: both are true for connecting, connected and
        // reconnecting and false for the other rows. A change to one alone fails here.
        QCOMPARE(isActive(state), glows);

        const StatusCardLook card = statusCardLook(state, en, dark);
        QCOMPARE(card.text, status);
        QCOMPARE(card.textColour, statusColour);
        QCOMPARE(card.dot, dot);
        QCOMPARE(card.connected, state == VpnState::connected);

        const StatusLineLook statusLine = statusLineLook(state, en, dark);
        QCOMPARE(statusLine.text, line);
        QCOMPARE(statusLine.colour, lineColour);
        // The look carries a text role, not a font, so the weight is resolved through the theme.
        // The cast matches the int column.
        QCOMPARE(int(AppTheme::dark().font(statusLine.textRole).weight()), lineWeight);
        QCOMPARE(statusLine.icon, lineIcon);
        QCOMPARE(statusLine.showsServer, state == VpnState::connected);
        // The action is reduced to a yes or no. A row with false says only that the tap does not
        // disconnect, not what it does instead.
        QCOMPARE(connectTapAction(state) == ConnectTap::disconnect, tapDisconnects);

        // The same state on the screen, read back from the widgets and their pixels.
        HomeFixture fixture;
        HomeScreen &screen = fixture.enter();
        VpnPreview preview;
        preview.state = state;
        // A start time is given for the connected row alone.
        if (state == VpnState::connected)
            preview.connectedAt = QDateTime::currentDateTime().addSecs(-65);
        fixture.vpn().showPreview(preview);
        // Both transitions must have ended before anything is read. Halfway through the label's
        // fade or the card's decoration change, the pixels would hold mixed colours and miss the
        // expected ones.
        fixture.advance(ConnectButton::kLabelFade.count());
        fixture.advance(StatusCard::kDecorationChange.count());

        ConnectButton *connect = screen.connectButton();
        QCOMPARE(connect->label(), label);
        QCOMPARE(connect->accessibleName(), label);
        QVERIFY(connect->isEnabled());
        QCOMPARE(connect->isBreathing(), glows);
        QCOMPARE(screen.statusCard()->statusText(), status);
        QCOMPARE(screen.statusCard()->dotColour(), dot);
        QCOMPARE(screen.statusLine()->text(), line);

        const QImage buttonPixels = snapshot(*connect);
        const QRect tap = connect->tapRect();
        // The outer diamond's top corner touches the tap area's top edge.
        const QRect topCorner(tap.center().x() - 3, tap.top(), 7, 6);
        QVERIFY2(nearest(buttonPixels, topCorner, frame) <= 8, qPrintable(describe(frame)));
        // Text gets a tolerance of 24 where solid shapes get 8: thin antialiased strokes may blend
        // with the background without one pixel reaching the full colour.
        QVERIFY2(nearest(buttonPixels, connect->labelRect(), labelColour) <= 24, qPrintable(describe(labelColour)));
        // Inside the tap area's corner only the glow can show.
        const QColor corner = buttonPixels.pixelColor(tap.left() + 44, tap.top() + 44);
        // Works in both directions: a glowing state must lift this pixel more than 3 away from the
        // page colour, and a state without glow must leave it within 3.
        QCOMPARE(distance(corner, kPage) > 3, glows);

        const QImage cardPixels = snapshot(*screen.statusCard());
        // The searched area is as wide as the dot but as high as the whole row, so the test does
        // not depend on how the dot is aligned vertically.
        const QRect dotArea(controlMetrics().statusCard.paddingHorizontal, controlMetrics().statusCard.paddingVertical, controlMetrics().statusCard.dotSize,
                            controlMetrics().statusCard.rowHeight);
        QVERIFY2(nearest(cardPixels, dotArea, dot) <= 8, qPrintable(describe(dot)));

        const QImage linePixels = snapshot(*screen.statusLine());
        QVERIFY2(nearest(linePixels, QRect(0, 0, linePixels.width(), controlMetrics().statusLine.rowHeight), lineColour) <= 24,
                 qPrintable(describe(lineColour)));
    }

    // The connect button answers the pointer like every other control: a
    // layer over the diamond while the pointer rests on it, a stronger one
    // while it is pressed; none beside the tap area.
    void connectButtonAnswersHoverAndPress()
    {
        // A fresh fixture is disconnected, a state without glow or breathing. That is what lets
        // later snapshots be compared with the idle one for exact equality.
        HomeFixture fixture;
        HomeScreen &screen = fixture.enter();
        fixture.advance(ConnectButton::kLabelFade.count());
        ConnectButton *connect = screen.connectButton();
        const QRect tap = connect->tapRect();
        // Inside the outer diamond, clear of the inner one and of the crest.
        const QPoint probe(tap.center().x(), tap.top() + 30);
        // Takes a new snapshot at each call, so every reading shows the button as it is after the
        // event just sent.
        const auto pixel = [&] { return snapshot(*connect).pixelColor(probe); };
        // Hover events are built and sent directly, so the real pointer's position plays no part.
        const auto hover = [&](QEvent::Type type, const QPoint &at) {
            QHoverEvent event(type, at, connect->mapToGlobal(at), at);
            QApplication::sendEvent(connect, &event);
        };

        const QColor idle = pixel();
        // The pointer enters the widget over the label, outside the tap area. Entering alone must
        // not bring up the hover layer; the move to the tap area's centre does.
        hover(QEvent::HoverEnter, connect->labelRect().center());
        QCOMPARE(pixel(), idle);  // the label cannot be pressed
        hover(QEvent::HoverMove, tap.center());
        const QColor hovered = pixel();
        QTest::mousePress(connect, Qt::LeftButton, {}, tap.center());
        const QColor pressed = pixel();
        // Released beside the button: no tap.
        QTest::mouseRelease(connect, Qt::LeftButton, {}, QPoint(2, 2));
        hover(QEvent::HoverLeave, QPoint(-1, -1));

        // The minimum distances prove that there are three distinct looks: hover differs from idle
        // by at least 4, and pressed from hover by at least 2 more.
        QVERIFY2(distance(hovered, idle) >= 4, qPrintable(describe(idle) + QLatin1Char(' ') + describe(hovered)));
        QVERIFY2(distance(pressed, hovered) >= 2, qPrintable(describe(hovered) + QLatin1Char(' ') + describe(pressed)));
        // Exact equality shows that neither layer is left behind after the release and the leave.
        // The unchanged state shows that a press released elsewhere did not connect.
        QCOMPARE(pixel(), idle);
        QCOMPARE(fixture.vpn().state(), VpnState::disconnected);
    }
};

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included after it;
// without that include its meta-object code would be missing at link time.
QTEST_MAIN(HomeLookTest)
#include "tst_home_look.moc"
