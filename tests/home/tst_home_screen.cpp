// The home screen over a real VpnProvider: what it shows beside an error, the
// server card, the button's taps, the loads it starts on entry, the
// announcement banner, and what it repaints while the button breathes.

#include "../controls/pixel_probe.h"
#include "fake_http_server.h"
#include "home_fixture.h"
#include "test_images.h"
#include "vpn_provider_fixture.h"
#include "manual_scheduler.h"
#include "ui/screens/home/announcement_banner.h"
#include "ui/screens/home/announcement_look.h"
#include "ui/screens/home/connect_button.h"
#include "ui/controls/height_reveal.h"
#include "ui/screens/home/error_banner.h"
#include "ui/screens/home/server_card.h"
#include "ui/screens/home/stat_tile.h"
#include "ui/screens/home/status_card.h"
#include "ui/screens/home/status_line.h"
#include "utils/byte_count.h"

#include <QBuffer>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollArea>
#include <QTest>
#include <QUrlQuery>

using namespace morva;
using namespace morva::testing;
using namespace std::chrono_literals;

namespace {

// Drives the home screen through HomeFixture, which joins a real provider to a fake service,
// engine, router and link opener. Most tests push a VpnPreview into the provider and read the
// widgets back; others click, or let the service and engine answer. Two kinds of time are in play:
// animations move when a test calls fixture.advance, while network replies and the provider's
// timers need the event loop, hence the QTRY checks. PaintRecorder collects paint events so that
// the last tests can bound what a change repaints.
const QColor kViolet(0x8B5CF6);

// Every paint event of a window's widgets, in window coordinates.
class PaintRecorder : public QObject {
public:
    // One entry per paint event, so the number of entries for a widget is the number of times it
    // was painted.
    struct Paint {
        QWidget *widget;
        QRegion region;  // in the window's coordinates
    };

    // Only the children that exist at this moment are watched; a widget created later goes
    // unrecorded. Build the recorder once the screen has its final widgets, and after a flush, so
    // that earlier repaints are not counted.
    explicit PaintRecorder(QWidget *window) : m_window(window)
    {
        window->installEventFilter(this);
        for (QWidget *child : window->findChildren<QWidget *>())
            child->installEventFilter(this);
    }

    QList<Paint> paints;

    // Lets every pending repaint happen.
    static void flush()
    {
        // One pass can post work that only a later pass delivers, such as a layout change that
        // then asks for a repaint.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *widget = static_cast<QWidget *>(watched);
            // The event's region is in the widget's own coordinates. Shifting it by the widget's
            // origin in the window lets paints of different widgets be compared with one area.
            const QRegion local = static_cast<QPaintEvent *>(event)->region();
            paints.append({widget, local.translated(widget->mapTo(m_window, QPoint(0, 0)))});
        }
        // Returning false lets the event go on to the widget; true would swallow it and nothing
        // would be painted.
        return false;
    }

private:
    QWidget *m_window;
};

// Only the corner is mapped, since moving between a widget and its window shifts a rectangle
// without resizing it.
QRect inWindow(QWidget *widget, const QRect &rect)
{
    return QRect(widget->mapTo(widget->window(), rect.topLeft()), rect.size());
}

// Fills in just the fields the banner tests vary. A missing value and an empty string stay
// distinct, which the tap test relies on.
Announcement announcement(std::optional<QString> title, std::optional<QString> link,
                          std::optional<QString> image = std::nullopt)
{
    Announcement result;
    result.title = std::move(title);
    result.linkUrl = std::move(link);
    result.imageUrl = std::move(image);
    return result;
}

} // namespace

class HomeScreenTest : public QObject {
    Q_OBJECT

private slots:
    void errorBesideConnectedHidesTheAnnouncement()
    {
        HomeFixture fixture;
        HomeScreen &screen = fixture.enter();
        // The stand-in service's announcement arrived with the entry.
        QVERIFY(screen.announcementBanner() != nullptr);
        QVERIFY(screen.announcementBanner()->isVisible());
        QVERIFY(!screen.errorBanner()->isVisible());

        // The preview carries the service's own announcement along. Its banner must then be hidden
        // because of what the preview says, not because there was nothing to show.
        VpnPreview preview;
        preview.state = VpnState::connected;
        preview.announcement = fixture.vpn().announcement();
        // The text after the code's colon must not reach the user: the banner is expected to read
        // just "Network error".
        preview.errorCode = QStringLiteral("network_error: connection reset");
        preview.connectedAt = QDateTime::currentDateTime();
        fixture.vpn().showPreview(preview);
        QVERIFY(screen.errorBanner()->isVisible());
        QCOMPARE(screen.errorBanner()->message(), QStringLiteral("Network error"));
        QVERIFY(!screen.announcementBanner()->isVisible());
        QVERIFY(screen.statisticsRow()->isVisible());

        preview.state = VpnState::disconnected;
        preview.errorCode.reset();
        preview.connectedAt.reset();
        fixture.vpn().showPreview(preview);
        // The announcement is back at once, before any animation time has passed, whereas the
        // error banner is gone only after its reveal has run out.
        QVERIFY(screen.announcementBanner()->isVisible());
        // The banner closes over its reveal.
        fixture.advance(HeightReveal::kDuration.count());
        QVERIFY(!screen.errorBanner()->isVisible());
        QVERIFY(!screen.statisticsRow()->isVisible());
    }

    // The error banner opens over its reveal, moving the card and the button
    // down a little each frame rather than at once, and closes the same way.
    void errorBannerOpensAndClosesSmoothly()
    {
        HomeFixture fixture;
        HomeScreen &screen = fixture.enter();
        QWidget *card = screen.statusCard();
        const auto cardTop = [&] {
            // Pending layout requests are handled first; otherwise the position read could still
            // be that of the previous frame.
            QCoreApplication::processEvents();
            return card->mapTo(&screen, QPoint(0, 0)).y();
        };
        const int closedTop = cardTop();

        VpnPreview preview;
        preview.announcement = fixture.vpn().announcement();
        preview.errorCode = QStringLiteral("connection_failed");
        fixture.vpn().showPreview(preview);
        // The distance the card will travel: the banner's full height at the reveal's width, plus
        // the spacing that comes with it.
        const int opening = screen.errorBanner()->heightForWidth(screen.errorReveal()->width())
                            + HomeScreen::kSpacing;
        // A short way would make the later frame checks meaningless, because a third of it would
        // be just a few pixels.
        QVERIFY(opening > 40);
        // Setting the error must not move anything yet. The reveal starts from zero and needs
        // animation time to open.
        QCOMPARE(cardTop(), closedTop);

        // Steps through a whole reveal in 16 ms frames and works in both directions. Going from
        // 100 to 160, a top of 170 gives (160 - 170) * (160 - 100) = -600 and fails as an
        // overshoot, and a frame may move the card by less than 60 / 3 = 20.
        const auto follow = [&](int from, int to) {
            int previous = from;
            int frames = 0;
            for (qint64 elapsed = 0; elapsed < HeightReveal::kDuration.count(); elapsed += 16) {
                fixture.advance(16);
                const int top = cardTop();
                // Each frame moves on, towards the end, by well under the whole way.
                QVERIFY2((to - top) * (to - from) >= 0, qPrintable(QString::number(top)));
                QVERIFY2(std::abs(top - previous) < std::abs(to - from) / 3,
                         qPrintable(QStringLiteral("%1 -> %2").arg(previous).arg(top)));
                frames += top != previous;
                previous = top;
            }
            // The loop has already covered the full duration, rounded up to whole frames. One more
            // frame must leave the card exactly at its end.
            fixture.advance(16);
            QCOMPARE(cardTop(), to);
            // Counts the frames that really moved, which rules out a card that stands still and
            // then arrives in a few steps.
            QVERIFY(frames > 5);
        };
        follow(closedTop, closedTop + opening);
        QVERIFY(screen.errorBanner()->isVisible());

        preview.errorCode.reset();
        fixture.vpn().showPreview(preview);
        follow(closedTop + opening, closedTop);
        QVERIFY(!screen.errorBanner()->isVisible());
    }

    void errorBannerOpensAtOnceWithReducedMotion()
    {
        HomeFixture fixture;
        // Set before the screen is entered. No fixture.advance follows in this test, so both the
        // opening and the closing must complete without animation time.
        fixture.motion.setReduced(true);
        HomeScreen &screen = fixture.enter();

        VpnPreview preview;
        preview.announcement = fixture.vpn().announcement();
        preview.errorCode = QStringLiteral("connection_failed");
        fixture.vpn().showPreview(preview);
        QVERIFY(screen.errorBanner()->isVisible());
        QCOMPARE(screen.errorReveal()->openness(), 1.0);

        preview.errorCode.reset();
        fixture.vpn().showPreview(preview);
        QVERIFY(!screen.errorBanner()->isVisible());
    }

    // A sign-in restored from the cache that the service could not confirm
    // stays, and the home screen says why until a later check gets through.
    void unconfirmedSignInIsShownUntilConfirmed()
    {
        HomeFixture fixture;
        // The cached user is stored first, so that checkAuth has something to restore when the
        // service's answer turns out to be unusable.
        QCoro::waitFor(fixture.storage->saveUserData(Json{{"id", "u-1001"}, {"email", "cached@example.com"}}));
        // The user request gets an HTML page with status 200. The status alone looks like success,
        // so it is the body that fails the check.
        fixture.service.setOverride(QStringLiteral("/api/mobile/v1/me"),
                                    fake::FakeService::Override::htmlPage(200, 1));
        // The recheck hangs on a manual clock, installed before checkAuth so that the retry is
        // scheduled there. The minute then passes in one step without real waiting.
        ManualScheduler clock;
        fixture.auth().setRecheckTimer(clock, std::chrono::minutes(1));
        QCoro::waitFor(fixture.auth().checkAuth());
        QVERIFY(fixture.auth().isAuthenticated());

        HomeScreen &screen = fixture.enter();
        QVERIFY(screen.errorBanner()->isVisible());
        QCOMPARE(screen.errorBanner()->message(), QStringLiteral("Invalid response from server"));

        clock.advanceTo(std::chrono::minutes(1));
        // Waits for the reveal to be told to close, not for the banner to vanish: the closing
        // animation moves only with fixture.advance, so waiting for invisibility here would time
        // out.
        QTRY_VERIFY(!screen.errorReveal()->isOpen());
        fixture.advance(HeightReveal::kDuration.count());
        QVERIFY(!screen.errorBanner()->isVisible());
        // The email is now the service's rather than the cached one, which proves that the later
        // check replaced the restored user.
        QCOMPARE(fixture.auth().user()->email, QString::fromLatin1(fake::FakeService::kUserEmail));
    }

    void serverCardShowsFlagOrGlobe_data()
    {
        QTest::addColumn<std::optional<QString>>("selected");
        QTest::addColumn<QString>("flag");  // empty: the globe
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("statusServer");

        // Flags are pairs of regional indicator letters: D and E here, J and P on the next line.
        const QString de = QStringLiteral("\U0001F1E9\U0001F1EA");
        const QString jp = QStringLiteral("\U0001F1EF\U0001F1F5");
        // A flag at the start of the name is split off together with the dash after it. The title
        // keeps "Tokyo", and the status text joins the two again with two spaces.
        QTest::newRow("name with a flag") << std::optional(jp + QStringLiteral(" — Tokyo")) << jp << "Tokyo"
                                          << jp + QStringLiteral("  Tokyo");
        // Without a flag in the name, one is derived from the country word, here the Turkish one
        // for Germany. The title keeps the whole name.
        QTest::newRow("country name") << std::optional(QStringLiteral("Almanya, Frankfurt")) << de
                                      << "Almanya, Frankfurt" << de + QStringLiteral("  Almanya, Frankfurt");
        QTest::newRow("no country") << std::optional(QStringLiteral("Office relay")) << QString() << "Office relay"
                                    << "Office relay";
        QTest::newRow("nothing selected") << std::optional<QString>() << QString() << "Automatic Server"
                                          << "Automatic Server";
        // The card still offers Automatic; the status names the server it took.
        QTest::newRow("chosen by Automatic") << std::optional<QString>() << QString() << "Automatic Server"
                                             << de + QStringLiteral("  Almanya, Frankfurt");
    }

    void serverCardShowsFlagOrGlobe()
    {
        QFETCH(std::optional<QString>, selected);
        QFETCH(QString, flag);
        QFETCH(QString, title);
        QFETCH(QString, statusServer);

        HomeFixture fixture;
        HomeScreen &screen = fixture.enter();
        VpnPreview preview;
        preview.state = VpnState::connected;
        preview.connectedAt = QDateTime::currentDateTime();
        if (selected) {
            // A second profile is present, so the shown name has to come from the selection and
            // not from a list with a single entry.
            preview.profiles = {server(*selected), server(QStringLiteral("Spare"))};
            preview.selected = preview.profiles.first();
        } else if (statusServer != title) {
            // Reached only by the row whose status text differs from its title. The choice is the
            // last profile, so taking the first by mistake would show "Spare".
            preview.profiles = {server(QStringLiteral("Spare")), server(QStringLiteral("Almanya, Frankfurt"))};
            preview.automaticChoice = preview.profiles.last();
        }
        fixture.vpn().showPreview(preview);

        ServerCard *card = screen.serverCard();
        QCOMPARE(card->flag().value_or(QString()), flag);
        QCOMPARE(card->title(), title);
        QCOMPARE(card->subtitle(), QStringLiteral("Connected"));
        QCOMPARE(screen.statusLine()->serverText(), statusServer);
        QCOMPARE(screen.statusCard()->serverText(), statusServer);

        // The globe sits in a violet diamond; a flag has no violet frame.
        const QImage pixels = snapshot(*card);
        const QRect badge = card->badgeRect();
        const QRect diamondTip(badge.center().x() - 2, badge.top(), 5, 4);
        // One comparison covers both cases: close to violet must be true with the globe and false
        // with a flag.
        QCOMPARE(nearest(pixels, diamondTip, kViolet) <= 40, flag.isEmpty());

        preview.state = VpnState::disconnected;
        preview.connectedAt.reset();
        fixture.vpn().showPreview(preview);
        QCOMPARE(card->subtitle(), QStringLiteral("Connect to the fastest server"));
    }

    void serverCardOpensTheServerList()
    {
        HomeFixture fixture;
        HomeScreen &screen = fixture.enter();
        QTest::mouseClick(screen.serverCard(), Qt::LeftButton);
        QCOMPARE(fixture.router.currentPath(), QStringLiteral("/servers"));
    }

    void tapInErrorReconnectsAndTapWhileConnectedDisconnects()
    {
        HomeFixture fixture;
        HomeScreen &screen = fixture.enter();
        VpnProvider &vpn = fixture.vpn();
        VpnPreview preview;
        preview.state = VpnState::error;
        // The provider's own profiles and selection are copied into the preview, so that the retry
        // has a real server to connect to and its name can be checked.
        preview.profiles = vpn.profiles();
        preview.selected = vpn.selected();
        preview.errorCode = QStringLiteral("connection_failed");
        vpn.showPreview(preview);
        QCOMPARE(screen.connectButton()->label(), QStringLiteral("Retry"));

        ConnectButton *button = screen.connectButton();
        const QPoint middle = button->tapRect().center();
        QTest::mouseClick(button, Qt::LeftButton, {}, middle);
        // The state changes and the error starts to close within the click itself. The engine
        // hears of it later, so its request has to be waited for.
        QCOMPARE(vpn.state(), VpnState::connecting);
        QVERIFY(!screen.errorReveal()->isOpen());
        QTRY_COMPARE(fixture.engine.connectRequests.size(), 1);
        QCOMPARE(fixture.engine.connectRequests.first().name, vpn.selected()->name);

        // The fake engine connects only when told to, which keeps the connecting state in place
        // for the checks above.
        fixture.engine.report(EngineState::connected);
        QCOMPARE(vpn.state(), VpnState::connected);
        QCOMPARE(button->label(), QStringLiteral("Disconnect"));

        // A click under the tap area, on the label, is not a tap.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->labelRect().center());
        QCOMPARE(fixture.engine.disconnectRequests, 0);

        // The delay holds the disconnecting state open long enough for the second tap to land in
        // it.
        fixture.engine.disconnectDelay = 50ms;
        QTest::mouseClick(button, Qt::LeftButton, {}, middle);
        QCOMPARE(vpn.state(), VpnState::disconnecting);
        // Still enabled: a tap while disconnecting asks again and changes nothing.
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton, {}, middle);
        QTRY_COMPARE(vpn.state(), VpnState::disconnected);
        // One disconnect request for two taps, and still the single connect request from the
        // retry: the second tap was neither repeated to the engine nor taken as a wish to
        // reconnect.
        QCOMPARE(fixture.engine.disconnectRequests, 1);
        QCOMPARE(fixture.engine.connectRequests.size(), 1);
    }

    void demoTunnelFiguresFollowTheProvider()
    {
        // The time is shared through a pointer because the options hold a copy of the lambda.
        // Changing *clock here changes what the provider reads as now.
        auto clock = std::make_shared<QDateTime>(QDateTime(QDate(2025, 3, 1), QTime(12, 0)));
        HomeFixture::Options options;
        options.timings.demoConnectDelay = 5ms;
        options.timings.demoDisconnectDelay = 5ms;
        options.timings.demoTrafficTick = 10ms;
        options.timings.now = [clock] { return *clock; };
        HomeFixture fixture(options);
        HomeScreen &screen = fixture.enter();
        VpnProvider &vpn = fixture.vpn();
        vpn.setDemoMode(true);

        QTest::mouseClick(screen.connectButton(), Qt::LeftButton, {}, screen.connectButton()->tapRect().center());
        QTRY_COMPARE(vpn.state(), VpnState::connected);
        QVERIFY(screen.statisticsRow()->isVisible());
        QCOMPARE(screen.durationTile()->value(), QStringLiteral("00:00"));

        // The figures move with the provider's notifications, not with a clock of the screen.
        *clock = clock->addSecs(3725);
        QCOMPARE(screen.durationTile()->value(), QStringLiteral("00:00"));
        QTRY_COMPARE(screen.durationTile()->value(), QStringLiteral("1:02:05"));
        QCOMPARE(screen.statusCard()->durationText(), QStringLiteral("1:02:05"));
        QTRY_VERIFY(vpn.downloadBytes() > 0);
        // The byte count may grow with each tick, so both sides are read again on every try
        // instead of being compared with a stored number.
        QTRY_COMPARE(screen.downloadTile()->value(), formatBytes(vpn.downloadBytes()));

        QTest::mouseClick(screen.connectButton(), Qt::LeftButton, {}, screen.connectButton()->tapRect().center());
        QCOMPARE(vpn.state(), VpnState::disconnecting);
        QTRY_COMPARE(vpn.state(), VpnState::disconnected);
        QVERIFY(!screen.statisticsRow()->isVisible());
        QVERIFY(screen.statusCard()->durationText().isEmpty());
    }

    void entryLoadsTheSubscriptionThenTheAnnouncement_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("asked");
        QTest::newRow("blank") << QString() << "tr";
        // Spaces count as blank: two of them ask for "tr", just as an empty setting does.
        QTest::newRow("spaces") << QStringLiteral("  ") << "tr";
        QTest::newRow("russian") << QStringLiteral("ru") << "ru";
        QTest::newRow("english") << QStringLiteral("en") << "en";
    }

    void entryLoadsTheSubscriptionThenTheAnnouncement()
    {
        QFETCH(QString, setting);
        QFETCH(QString, asked);
        HomeFixture::Options options;
        options.languageSetting = setting;
        HomeFixture fixture(options);
        // The stored setting comes back unchanged, spaces included. The fallback to "tr" therefore
        // belongs to the request and must not be written into the settings.
        QCOMPARE(fixture.settings().language(), setting);

        fixture.enter();
        QCOMPARE(fixture.service.requestsTo(kSubscriptionPath).size(), 1);
        const auto requests = fixture.announcementRequests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(QUrlQuery(requests.first().query).queryItemValue(QStringLiteral("locale")), asked);
        QCOMPARE(fixture.vpn().profiles().size(), 3);

        // Each entry loads again.
        fixture.enter();
        // The counts are totals since the fixture was built, so 2 means exactly one more load for
        // the second entry.
        QCOMPARE(fixture.service.requestsTo(kSubscriptionPath).size(), 2);
        QCOMPARE(fixture.announcementRequests().size(), 2);
    }

    void announcementFromTheServiceTakesItsSeverity()
    {
        HomeFixture fixture;
        HomeScreen &screen = fixture.enter();
        AnnouncementBanner *banner = screen.announcementBanner();
        QVERIFY(banner != nullptr);
        QCOMPARE(banner->announcement().title, std::optional(QStringLiteral("Maintenance tonight")));
        QCOMPARE(banner->accentColour(), QColor(0xF5A524));
        QVERIFY(!banner->isTappable());
        QCOMPARE(announcementAccent(QStringLiteral("promo")), QColor(0x34D39A));
        QCOMPARE(announcementAccent(QStringLiteral("info")), kViolet);
        // A severity the app does not know falls back to the colour of "info", so a new one from
        // the service still gets a usable banner.
        QCOMPARE(announcementAccent(QStringLiteral("something new")), kViolet);
    }

    void announcementTap_data()
    {
        QTest::addColumn<std::optional<QString>>("link");
        QTest::addColumn<bool>("tappable");
        QTest::addColumn<QString>("opened");  // empty: nothing reaches the opener

        QTest::newRow("web link") << std::optional(QStringLiteral("https://example.test/offer?from=app")) << true
                                  << "https://example.test/offer?from=app";
        QTest::newRow("no link") << std::optional<QString>() << false << QString();
        // An empty string is a link that is present but useless. It has to behave like no link at
        // all.
        QTest::newRow("empty link") << std::optional(QString()) << false << QString();
        // Whether the banner can be tapped depends on there being a link, not on its being valid.
        // A broken one is sorted out only at the tap, and then nothing is opened.
        QTest::newRow("link that does not parse") << std::optional(QStringLiteral("http://exa mple.test/%zz")) << true
                                                  << QString();
    }

    void announcementTap()
    {
        QFETCH(std::optional<QString>, link);
        QFETCH(bool, tappable);
        QFETCH(QString, opened);

        HomeFixture fixture;
        HomeScreen &screen = fixture.enter();
        VpnPreview preview;
        preview.announcement = announcement(QStringLiteral("News"), link);
        fixture.vpn().showPreview(preview);
        AnnouncementBanner *banner = screen.announcementBanner();
        QVERIFY(banner != nullptr);
        QCOMPARE(banner->isTappable(), tappable);
        // The keyboard follows the pointer: a banner without a link must not be a stop in the tab
        // order.
        QCOMPARE(banner->focusPolicy() == Qt::StrongFocus, tappable);

        QTest::mouseClick(banner, Qt::LeftButton);
        if (opened.isEmpty()) {
            QVERIFY(fixture.opener.opened.isEmpty());
        } else {
            QCOMPARE(fixture.opener.opened, QList<QUrl>{QUrl(opened)});
        }
        // The opener's refusal changes nothing either.
        fixture.opener.refuse = true;
        QTest::mouseClick(banner, Qt::LeftButton);
        // The fake opener records a refused link as well, so a valid link counts 2 after two
        // clicks. The banner stays usable after a refusal.
        QCOMPARE(fixture.opener.opened.size(), opened.isEmpty() ? 0 : 2);
    }

    void announcementPictureLoadsIntoItsBox()
    {
        // Declared ahead of the fixture and so destroyed after it: the server outlives the screen
        // that loads from it. Any path but the one picture gets a 404, which the failure half of
        // the test uses.
        fake::FakeHttpServer pictures([](const fake::HttpRequest &request) {
            if (request.path == u"/banner.png")
                return fake::HttpResponse(200, {{"Content-Type", "image/png"}}, png(QSize(320, 140), Qt::red), 200);
            return fake::HttpResponse(404);
        });
        // Port 0 lets the system pick a free port, so the address can be put together only after
        // listening has begun.
        QVERIFY(pictures.listen(QHostAddress::LocalHost, 0));
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(pictures.port());

        HomeFixture fixture;
        HomeScreen &screen = fixture.enter();
        VpnPreview preview;
        // Only a picture: no text row, and nothing to tap.
        preview.announcement = announcement(std::nullopt, std::nullopt, base + QStringLiteral("/banner.png"));
        fixture.vpn().showPreview(preview);
        AnnouncementBanner *banner = screen.announcementBanner();
        QCOMPARE(banner->picture(), AnnouncementBanner::Picture::loading);
        QVERIFY(!banner->hasTextRow());
        QVERIFY(!banner->isTappable());
        const QRect box = banner->pictureRect();
        // The box leaves one pixel on each side for the banner's border, which is also where the 2
        // in the height check comes from.
        QCOMPARE(box.width(), banner->width() - 2);
        // A box 320 wide should be 140 high. The tolerance leaves room for rounding: a height of
        // 141 gives 2.2695 against 2.2857, a difference of about 0.016.
        QVERIFY(qAbs(box.width() / double(box.height()) - 16.0 / 7.0) < 0.02);
        QCOMPARE(banner->height(), box.height() + 2);
        // While it loads the box is filled with surfaceAlt.
        QCOMPARE(snapshot(*banner).pixelColor(box.center()), QColor(0x171C27));

        QTRY_COMPARE(banner->picture(), AnnouncementBanner::Picture::shown);
        PaintRecorder::flush();
        QVERIFY(distance(snapshot(*banner).pixelColor(box.center()), Qt::red) <= 2);
        QTest::mouseClick(banner, Qt::LeftButton);
        QVERIFY(fixture.opener.opened.isEmpty());

        // A picture that cannot be had leaves no gap: only the text row remains.
        preview.announcement = announcement(QStringLiteral("News"), std::nullopt, base + QStringLiteral("/gone.png"));
        fixture.vpn().showPreview(preview);
        // The banner is fetched again, because the pointer from before the new announcement may no
        // longer be the one on screen.
        banner = screen.announcementBanner();
        QTRY_COMPARE(banner->picture(), AnnouncementBanner::Picture::failed);
        QVERIFY(banner->pictureRect().isEmpty());
        // The height is waited for, since the layout takes up the missing picture only once its
        // events have been handled.
        QTRY_COMPARE(banner->height(), banner->heightForWidth(banner->width()));
        QVERIFY(banner->height() < box.height());
    }

    void breathingRepaintsOnlyTheButtonAndOnlyOnChange()
    {
        HomeFixture fixture;
        HomeScreen &screen = fixture.enter();
        VpnPreview preview;
        preview.state = VpnState::connected;
        preview.connectedAt = QDateTime::currentDateTime();
        fixture.vpn().showPreview(preview);
        ConnectButton *button = screen.connectButton();
        QVERIFY(button->isBreathing());
        // The card's own transition is finished and flushed before recording, or its repaints
        // would land outside the tap area. The button is already breathing, so this time counts
        // towards its breath.
        fixture.advance(StatusCard::kDecorationChange.count());
        PaintRecorder::flush();

        PaintRecorder recorder(fixture.window.get());
        const QRect tapArea = inWindow(button, button->tapRect());
        int levelChanges = 0;
        double highest = 0;
        for (int frame = 0; frame < 120; ++frame) {
            const int before = button->glowLevel();
            fixture.advance(AnimationTicker::kFrameIntervalMs);
            levelChanges += button->glowLevel() != before;
            highest = std::max(highest, button->breathe());
            // Flushing after every frame keeps repaints of neighbouring frames from merging into
            // one, which would spoil the count below.
            PaintRecorder::flush();
        }
        // 2.32 s into the breath: up to the top at 1.8 s and on the way back
        // down, in whole steps of the breath.
        constexpr int steps = ConnectButton::kBreathSteps;
        QVERIFY(highest > 0.99);
        // The integer division rounds down to a whole step. With 36 steps, for instance, 2320 * 36
        // / 3600 gives 23, and 2 - 2 * 23 / 36 is about 0.722, where a smooth breath would stand
        // at 0.711.
        QVERIFY(qAbs(button->breathe() - (2.0 - 2.0 * (2320 * steps / 3600) / double(steps))) < 1e-9);
        // Guards the comparison of paints with level changes, which would also hold if both were
        // zero.
        QVERIFY(levelChanges > 10);
        int buttonPaints = 0;
        for (const PaintRecorder::Paint &paint : recorder.paints) {
            // Applies to each recorded widget, not just the button: parents may be painted again
            // behind it, but only within the tap area.
            QVERIFY2((paint.region - tapArea).isEmpty(), qPrintable(paint.widget->metaObject()->className()));
            buttonPaints += paint.widget == button;
        }
        QCOMPARE(buttonPaints, levelChanges);

        // A step that does not change the drawn glow repaints nothing.
        recorder.paints.clear();
        const int level = button->glowLevel();
        // One millisecond may happen to cross into the next level, so the check applies only if
        // the level stayed the same.
        fixture.advance(1);
        PaintRecorder::flush();
        if (button->glowLevel() == level)
            QVERIFY(recorder.paints.isEmpty());
    }

    void durationRepaintsOnlyItsFigures()
    {
        const QDateTime now(QDate(2025, 3, 1), QTime(12, 0));
        HomeFixture::Options options;
        // Now is frozen, so the duration changes only when the test moves connectedAt.
        options.timings.now = [now] { return now; };
        HomeFixture fixture(options);
        HomeScreen &screen = fixture.enter();
        VpnPreview preview;
        preview.state = VpnState::connected;
        preview.connectedAt = now.addSecs(-10);
        fixture.vpn().showPreview(preview);
        fixture.advance(StatusCard::kDecorationChange.count());
        PaintRecorder::flush();

        // The animations' clock stands still from here, so the glow keeps still too.
        StatusCard *card = screen.statusCard();
        const QRect before = card->durationRect();
        PaintRecorder recorder(fixture.window.get());
        // The connection now began 610 s before now instead of 10 s, which turns the figure into
        // 10:10 and can change the width of the text.
        preview.connectedAt = preview.connectedAt->addSecs(-600);
        fixture.vpn().showPreview(preview);
        PaintRecorder::flush();
        // The figures' place before and after: a narrower text leaves the wider one to clear.
        const QRect cardFigures = inWindow(card, before.united(card->durationRect()));
        const QRect tile = inWindow(screen.durationTile(), screen.durationTile()->rect());
        // Without at least one paint the loop below would pass without checking anything.
        QVERIFY(!recorder.paints.isEmpty());
        const QRegion figures = QRegion(cardFigures) + tile;
        for (const PaintRecorder::Paint &paint : recorder.paints)
            QVERIFY2((paint.region - figures).isEmpty(), qPrintable(paint.widget->metaObject()->className()));
        QCOMPARE(screen.durationTile()->value(), QStringLiteral("10:10"));
    }

    void noTimerRunsWhileHidden()
    {
        HomeFixture fixture;
        HomeScreen &screen = fixture.enter();
        VpnPreview preview;
        preview.state = VpnState::connecting;
        fixture.vpn().showPreview(preview);
        // Connecting makes the button breathe, and that is what keeps the shared ticker running.
        QVERIFY(fixture.motion.ticker.isTicking());

        fixture.window->hide();
        // Checked without waiting: hiding must stop the ticker at once. After showing, the test
        // waits for the window to be exposed first.
        QVERIFY(!fixture.motion.ticker.isTicking());
        fixture.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
        QTRY_VERIFY(fixture.motion.ticker.isTicking());

        // Hidden inside a shown window: another screen took its place.
        screen.hide();
        QVERIFY(!fixture.motion.ticker.isTicking());
        screen.show();
        QVERIFY(fixture.motion.ticker.isTicking());

        // Nothing active, nothing ticking.
        preview.state = VpnState::disconnected;
        fixture.vpn().showPreview(preview);
        // The label's change is still fading after the state has changed and needs the ticker
        // itself, so the fade must end before the ticker can be expected to stop.
        fixture.advance(ConnectButton::kLabelFade.count());
        QVERIFY(!screen.connectButton()->isBreathing());
        QCOMPARE(screen.connectButton()->breathe(), 0.0);
        QVERIFY(!fixture.motion.ticker.isTicking());
    }
};

// As in the other test, the moc include has to follow the class it describes.
QTEST_MAIN(HomeScreenTest)
#include "tst_home_screen.moc"
