/*
 * Lists the named states in which the gallery pictures the account screen, each with a function
 * that brings a stage into that state. Data takes two paths: the user goes through the in-memory
 * key store into AuthProvider, and the plan goes straight to VpnProvider as a preview. Both
 * providers come from the scope of the stage's root, so a state changes what the screens read and
 * seldom touches a widget. The last state is the exception, as it presses a button on the screen
 * already shown.
 */
#include "ui/gallery/gallery_states.h"

#include "models/json.h"
#include "providers/auth_provider.h"
#include "providers/vpn_provider.h"
#include "ui/app/morva_vpn_app.h"
#include "ui/gallery/scripted_root.h"
#include "ui/images/image_loader.h"
#include "ui/screens/account/account_button.h"
#include "ui/screens/account/account_screen.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <qcoro/qcorotask.h>

namespace morva {

namespace {

constexpr qint64 kGiB = 1024LL * 1024 * 1024;
// Serves as the user's avatar address and as the key of the drawn picture in the image cache. The
// two must match, or the picture is not found in memory.
const QString kAvatarUrl = QStringLiteral("https://images.example.test/avatars/ayse.png");

// Signs a cached account in the way a restart does: a stored token and
// account record, and a service that cannot be reached keeps them.
void signIn(GalleryStage &stage, bool withAvatar)
{
    Json user = Json::object();
    user["id"] = "user-2041";
    user["email"] = "ayse.yilmaz@example.test";
    user["full_name"] = "Ayşe Yılmaz";
    // A user without an avatar keeps the key with a JSON null, rather than an empty address.
    user["avatar_url"] = withAvatar ? Json(kAvatarUrl.toStdString()) : Json(nullptr);
    user["locale"] = "tr";
    user["is_email_verified"] = true;
    user["totp_enabled"] = false;
    stage.root.keys->entries[QStringLiteral("access_token")] = QStringLiteral("gallery-token");
    stage.root.keys->entries[QStringLiteral("user_data")] = QString::fromStdString(user.dump());
    // Both entries have to be stored before this check looks for them. Waiting for it means the
    // user is settled before a state goes on to the plan or to a click.
    QCoro::waitFor(stage.root.scope.get<AuthProvider>().checkAuth());
}

// Without a value for `info` the preview carries no subscription; its other fields keep their
// defaults in either case.
void showPlan(GalleryStage &stage, std::optional<SubscriptionInfo> info)
{
    VpnPreview preview;
    preview.subscriptionInfo = std::move(info);
    stage.root.scope.get<VpnProvider>().showPreview(preview);
}

// The title stays "Premium 100 GB" whatever sizes are passed. A negative `daysLeft` gives a plan
// that has run out: -3 ends it three days ago at 23:59.
SubscriptionInfo limited(qint64 usedBytes, qint64 totalBytes, int daysLeft)
{
    SubscriptionInfo info;
    info.profileTitle = QStringLiteral("Premium 100 GB");
    info.usedBytes = usedBytes;
    info.totalBytes = totalBytes;
    info.expiresAt = QDateTime(QDate::currentDate().addDays(daysLeft), QTime(23, 59));
    return info;
}

// A landscape picture, so that covering the square has to crop its sides.
QImage avatarPicture()
{
    QImage picture(240, 160, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient sky(QPointF(120, 40), 200);
    sky.setColorAt(0, QColor(0xF5, 0xC4, 0x7A));
    sky.setColorAt(1, QColor(0x3B, 0x2A, 0x6E));
    painter.fillRect(picture.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2A, 0x1D, 0x4F));
    painter.drawEllipse(QPointF(120, 70), 30, 32);
    painter.drawEllipse(QRectF(66, 110, 108, 110));
    painter.setBrush(QColor(0xFF, 0xFF, 0xFF, 60));
    // These two discs lie near the sides and show the crop. The middle 160 by 160 square keeps x
    // from 40 to 200, so the left disc, reaching from -20 to 60, is cut at 40, and the right one,
    // from 190 to 250, leaves a sliver.
    painter.drawEllipse(QPointF(20, 150), 40, 40);
    painter.drawEllipse(QPointF(220, 20), 30, 30);
    return picture;
}

} // namespace

std::vector<GalleryState> accountGalleryStates()
{
    return {
        {QStringLiteral("no-user"), [](GalleryStage &stage) { showPlan(stage, std::nullopt); }},
        {QStringLiteral("free"),
         [](GalleryStage &stage) {
             signIn(stage, false);
             showPlan(stage, std::nullopt);
         }},
        {QStringLiteral("limited-80"),
         [](GalleryStage &stage) {
             signIn(stage, false);
             showPlan(stage, limited(80 * kGiB, 100 * kGiB, 23));
         }},
        {QStringLiteral("limited-95"),
         [](GalleryStage &stage) {
             signIn(stage, false);
             showPlan(stage, limited(95 * kGiB, 100 * kGiB, 5));
         }},
        {QStringLiteral("expired"),
         [](GalleryStage &stage) {
             signIn(stage, false);
             showPlan(stage, limited(40 * kGiB, 100 * kGiB, -3));
         }},
        {QStringLiteral("with-avatar"),
         [](GalleryStage &stage) {
             // Comes before the sign-in, so that the picture is in memory when the avatar address
             // becomes known and no request is needed.
             stage.root.scope.get<ImageLoader>().remember(QUrl(kAvatarUrl), avatarPicture());
             signIn(stage, true);
             // 12 GiB and 300 MiB used, about 12.29 GiB, against a total of 0, where the other
             // plans have 100 GiB.
             showPlan(stage, limited(12 * kGiB + 300 * 1024 * 1024, 0, 180));
         }},
        {QStringLiteral("logout-dialog"),
         [](GalleryStage &stage) {
             signIn(stage, false);
             showPlan(stage, limited(30 * kGiB, 100 * kGiB, 60));
             // The cast gives null when another screen is current, and the state then ends without
             // a click.
             if (auto *screen = qobject_cast<AccountScreen *>(stage.app.currentScreen()))
                 screen->logOutButton()->click();
         }},
    };
}

} // namespace morva
