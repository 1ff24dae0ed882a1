/*
 * Lists the named states in which the gallery pictures the home screen. A state builds a
 * VpnPreview and hands it to the VpnProvider of the stage's scope, so no tunnel has to be brought
 * up to show one. Most states differ in the tunnel state alone and share one recipe; the last two
 * start from the same preview and add an announcement. Where the announcement's picture is to
 * appear, it is drawn here and put into the image cache before the preview is shown.
 */
#include "ui/gallery/gallery_states.h"

#include "providers/vpn_provider.h"
#include "ui/gallery/scripted_root.h"
#include "ui/images/image_loader.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace morva {

namespace {

// The announcement names this address and the image cache is filled under it, so both uses have to
// stay the same.
const QString kPictureUrl = QStringLiteral("https://cdn.example.test/announcements/spring.png");

QList<VpnProfile> galleryProfiles()
{
    QList<VpnProfile> profiles;
    for (const char *name : {"Almanya, Frankfurt", "Hollanda, Amsterdam", "ABD, New York"})
        profiles.append(VpnProfile{QString::fromUtf8(name), QStringLiteral("{}"), std::nullopt, true});
    return profiles;
}

// Fills in what goes with `state`: a start time and traffic when connected, an error code on
// error. For the other states those fields keep their defaults. Taking the first profile relies on
// galleryProfiles() never being empty.
VpnPreview previewIn(VpnState state)
{
    VpnPreview preview;
    preview.state = state;
    preview.profiles = galleryProfiles();
    preview.selected = preview.profiles.first();
    if (state == VpnState::connected) {
        // 3600 + 120 + 3 = 3723 seconds ago, so a connection time of 1 h 2 min 3 s has a different
        // figure in each place.
        preview.connectedAt = QDateTime::currentDateTime().addSecs(-(1 * 3600 + 2 * 60 + 3));
        preview.uploadBytes = 12'400'000;
        preview.downloadBytes = 184'300'000;
    }
    if (state == VpnState::error)
        preview.errorCode = QStringLiteral("connection_failed");
    return preview;
}

// A banner picture drawn here, so the gallery needs no network.
QImage announcementPicture()
{
    QImage image(640, 280, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 640, 280);
    sky.setColorAt(0.0, QColor(0x2E, 0x1A, 0x5C));
    sky.setColorAt(1.0, QColor(0x0F, 0x6B, 0x55));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        // Moves and turns add up in a painter, so each square starts again from the saved,
        // unturned coordinates.
        painter.save();
        // The centres run from x = 120 to 520 and switch between y = 110 for even `i` and y = 170
        // for odd. Turned by 45 degrees, a square reaches about 57 pixels from its centre, so
        // neighbours do not touch.
        painter.translate(120 + i * 100, 140 + (i % 2 ? 30 : -30));
        painter.rotate(45);
        // The opacity grows from 28 for the first square to 76 for the fifth.
        painter.setBrush(QColor(255, 255, 255, 28 + 12 * i));
        painter.drawRect(QRectF(-40, -40, 80, 80));
        painter.restore();
    }
    return image;
}

Announcement galleryAnnouncement()
{
    Announcement announcement;
    announcement.title = QStringLiteral("Spring offer: 3 months free");
    announcement.body = QStringLiteral("Renew your plan this week and get three extra months on every device.");
    announcement.imageUrl = kPictureUrl;
    announcement.linkUrl = QStringLiteral("https://example.test/offers/spring");
    announcement.severity = QStringLiteral("promo");
    return announcement;
}

// The preview is built when the state is applied, not when the list is made, so the connection
// time counts from that moment.
GalleryState plain(const char *name, VpnState state)
{
    return {QString::fromLatin1(name),
            [state](GalleryStage &stage) { stage.root.scope.get<VpnProvider>().showPreview(previewIn(state)); }};
}

} // namespace

std::vector<GalleryState> homeGalleryStates()
{
    return {
        plain("disconnected", VpnState::disconnected),
        plain("connecting", VpnState::connecting),
        plain("connected", VpnState::connected),
        plain("reconnecting", VpnState::reconnecting),
        plain("disconnecting", VpnState::disconnecting),
        plain("error", VpnState::error),
        {QStringLiteral("with-announcement"),
         [](GalleryStage &stage) {
             // The cache is filled first; a load of this address then returns the drawn picture
             // without a request.
             stage.root.scope.get<ImageLoader>().remember(QUrl(kPictureUrl), announcementPicture());
             VpnPreview preview = previewIn(VpnState::disconnected);
             preview.announcement = galleryAnnouncement();
             stage.root.scope.get<VpnProvider>().showPreview(preview);
         }},
        {QStringLiteral("error-with-announcement-hidden"),
         [](GalleryStage &stage) {
             // previewIn() sets an error code for the error state alone, so here it is added by
             // hand to a connected preview. The announcement's picture is not put into the cache
             // in this state.
             VpnPreview preview = previewIn(VpnState::connected);
             preview.announcement = galleryAnnouncement();
             preview.errorCode = QStringLiteral("network_error: connection reset");
             stage.root.scope.get<VpnProvider>().showPreview(preview);
         }},
    };
}

} // namespace morva
