/*
 * Draws the avatar, the usage bar and the panel of the account page, reading the palette at paint
 * time. The avatar alone has a flow of its own: setContent takes the picture from the loader's
 * cache or starts loadAvatar, whose result returns through pictureArrived, and paintEvent scales
 * it on demand and keeps the scaled copy until picture or pixel size change.
 */
#include "ui/screens/account/account_parts.h"

#include "ui/images/image_loader.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/theme_context.h"

#include <QPainter>
#include <QPointer>
#include <qcoro/qcorotask.h>

namespace morva {

namespace {

// The parameters are taken by value because the coroutine outlives the call that starts it. The
// avatar may be destroyed during the wait, hence the QPointer check; the loader is a plain pointer
// and has to outlive the load.
QCoro::Task<> loadAvatar(QPointer<AvatarSquare> avatar, ImageLoader *loader, QUrl url)
{
    const QImage picture = co_await loader->load(url);
    if (avatar)
        avatar->pictureArrived(url, picture);
}

QRect insideOutline(const QRect &box)
{
    return box.adjusted(1, 1, -1, -1);
}

void paintOutlinedBox(QPainter &painter, const QRect &box, const AppColors &palette)
{
    // The outline is what the second fill leaves uncovered: a box of 64 keeps a rim of 1 around a
    // surface of 62.
    painter.fillRect(box, palette.border);
    painter.fillRect(insideOutline(box), palette.surface);
}

} // namespace

AvatarSquare::AvatarSquare(ImageLoader &loader, QWidget *parent) : QWidget(parent), m_loader(loader)
{
    setFixedSize(kSize, kSize);
    m_content.letters = QStringLiteral("?");
}

void AvatarSquare::setContent(const AvatarContent &content)
{
    // The account page sets the content at every provider change; without this check each of them
    // would start the load again.
    if (content == m_content)
        return;
    m_content = content;
    // Both copies go at once, so the old picture is not painted under the new content.
    m_picture = QImage();
    m_scaled = QPixmap();
    if (m_content.pictureUrl) {
        const QUrl url = *m_content.pictureUrl;
        if (std::optional<QImage> cached = m_loader.cached(url))
            m_picture = *cached;
        else
            QCoro::connect(loadAvatar(QPointer<AvatarSquare>(this), &m_loader, url), this, [] {});
    }
    // The letters remain the accessible name even while a picture is shown.
    setAccessibleName(m_content.letters);
    update();
}

void AvatarSquare::pictureArrived(const QUrl &url, const QImage &picture)
{
    // An optional without a value differs from every URL, so a late answer is also dropped once
    // the avatar has gone back to letters.
    if (m_content.pictureUrl != url)
        return;
    m_picture = picture;
    m_scaled = QPixmap();
    update();
}

void AvatarSquare::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const AppColors palette = colors(this);
    paintOutlinedBox(painter, rect(), palette);
    const QRect inside = insideOutline(rect());

    if (m_content.pictureUrl) {
        if (m_picture.isNull())
            return;
        const qreal ratio = devicePixelRatioF();
        // The scaled copy is kept in device pixels: an inside of 62 at ratio 2 gives 124. Moving
        // to a screen with another ratio changes this size and so rebuilds the copy.
        const QSize pixels = (QSizeF(inside.size()) * ratio).toSize();
        if (m_scaled.isNull() || m_scaled.size() != pixels) {
            // Cover: scale until both sides fill the square, then keep the middle.
            const QImage covering = m_picture.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            // A picture of 300 by 200 scaled to cover 124 by 124 becomes 186 by 124, and the crop
            // starts at x = 31.
            const QRect middle((covering.width() - pixels.width()) / 2, (covering.height() - pixels.height()) / 2,
                               pixels.width(), pixels.height());
            m_scaled = QPixmap::fromImage(covering.copy(middle));
            // Tells the painter that 124 device pixels stand for 62 logical ones; without it the
            // picture would be drawn at twice its size.
            m_scaled.setDevicePixelRatio(ratio);
        }
        painter.drawPixmap(inside.topLeft(), m_scaled);
        return;
    }

    painter.setFont(appTheme(this)->font(TextRole::AvatarInitial));
    painter.setPen(accent::violet);
    painter.drawText(inside, Qt::AlignCenter | Qt::TextSingleLine, m_content.letters);
}

UsageBar::UsageBar(QWidget *parent) : QWidget(parent), m_colour(accent::violet)
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void UsageBar::setUsage(double fraction, const QColor &colour)
{
    // qFuzzyCompare works relative to its operands and is useless near zero, so both sides are
    // shifted by 1.
    if (qFuzzyCompare(1.0 + fraction, 1.0 + m_fraction) && colour == m_colour)
        return;
    m_fraction = fraction;
    m_colour = colour;
    update();
}

void UsageBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), colors(this).border);
    // The rectangle is fractional, so small shares are not rounded away. A fraction above 1 is cut
    // off at the widget's edge.
    if (m_fraction > 0)
        painter.fillRect(QRectF(0, 0, width() * m_fraction, height()), m_colour);
}

AccountPanel::AccountPanel(QWidget *parent) : QWidget(parent)
{
    // The outline takes one pixel on each side besides the padding.
    setContentsMargins(kPadding + 1, kPadding + 1, kPadding + 1, kPadding + 1);
}

void AccountPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintOutlinedBox(painter, rect(), colors(this));
}

} // namespace morva
