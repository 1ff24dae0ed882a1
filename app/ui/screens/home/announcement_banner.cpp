/*
 * Builds one announcement card whose height follows from its width. The constructor fixes whether
 * the card acts as a link and starts the picture, which comes from the cache at once or arrives
 * later through _onPicture. Measuring and painting share the same helpers for picture height, text
 * width and paragraph layout, so the height promised to the layout matches what is drawn. A change
 * to the spacing in one of the two must be made in the other as well.
 */
#include "ui/screens/home/announcement_banner.h"

#include "providers/url_launcher.h"
#include "ui/images/image_loader.h"
#include "ui/screens/home/announcement_look.h"
#include "ui/screens/home/card_painting.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/icon.h"
#include "ui/theme/theme_context.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <qcoro/qcorotask.h>

#include <cmath>

namespace morva {

namespace {

const AnnouncementBannerMetrics &sizes()
{
    return controlMetrics().announcementBanner;
}

QFont titleFont(const QWidget *banner)
{
    return appTheme(banner)->font(TextRole::BannerTitle);
}

QFont bodyFont(const QWidget *banner)
{
    return appTheme(banner)->font(TextRole::Caption);
}

// An absent text and an empty one count alike, so an empty link makes no tap target and an empty
// title takes no row.
bool filled(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// Lays `text` out in lines of `width`, each `lineFactor` × the font size high
// (the font's own line height when 0). Paints it at `topLeft` when a painter
// is given; returns the height either way.
qreal paragraph(QPainter *painter, const QString &text, const QFont &font, qreal lineFactor, const QPointF &topLeft,
                qreal width)
{
    if (text.isEmpty() || width <= 0)
        return 0;
    const QFontMetricsF metrics(font);
    const qreal natural = metrics.ascent() + metrics.descent();
    const qreal lineHeight = lineFactor > 0 ? font.pixelSize() * lineFactor : metrics.height();
    // Shares the extra height of a line above and below the glyphs in proportion to ascent and
    // descent. With ascent 12, descent 4 and a line of 21, the spare 5 puts 3.75 above the text. A
    // line tighter than the font gives a negative value and moves the text up.
    const qreal above = (lineHeight - natural) * metrics.ascent() / natural;

    QTextLayout layout(text, font);
    QTextOption option;
    // Breaks inside a word when it is wider than the line, so a long address cannot run out of the
    // card.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y + above));
        // Advances by the chosen line height, not by the line's own, so the returned height is the
        // number of lines times lineHeight.
        y += lineHeight;
    }
    layout.endLayout();
    if (painter != nullptr)
        layout.draw(painter, topLeft);
    return y;
}

} // namespace

AnnouncementBanner::AnnouncementBanner(const Announcement &announcement, ImageLoader *images, UrlLauncher *opener,
                                       QWidget *parent)
    : PressableButton(parent)
    , m_announcement(announcement)
    , m_opener(opener)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Tells layouts that the height depends on the width, since text wraps and the picture keeps
    // its aspect.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(m_announcement.title.value_or(m_announcement.body.value_or(QString())));
    setAccessibleDescription(filled(m_announcement.title) ? m_announcement.body.value_or(QString()) : QString());

    // The role, cursor and focus are set once here; the announcement is not replaced later, so
    // they cannot go stale.
    if (isTappable()) {
        setAccessibleRole(QAccessible::Link);
        connect(this, &QAbstractButton::clicked, this, &AnnouncementBanner::_open);
    } else {
        setAccessibleRole(QAccessible::StaticText);
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::NoFocus);
    }

    if (!filled(m_announcement.imageUrl))
        return;
    const QUrl url(*m_announcement.imageUrl);
    if (images == nullptr) {
        m_picture = Picture::failed;
        return;
    }
    // A cached picture is shown from the first paint, without passing through the loading
    // placeholder.
    if (std::optional<QImage> cached = images->cached(url)) {
        m_picture = Picture::shown;
        m_image = *cached;
        return;
    }
    m_picture = Picture::loading;
    // The banner is the context of the connection, so a picture that arrives after the banner is
    // destroyed calls nothing.
    QCoro::connect(images->load(url), this, [this](const QImage &image) { _onPicture(image); });
}

QColor AnnouncementBanner::accentColour() const
{
    return announcementAccent(m_announcement.severity);
}

bool AnnouncementBanner::isTappable() const
{
    return filled(m_announcement.linkUrl);
}

bool AnnouncementBanner::hasTextRow() const
{
    return filled(m_announcement.title) || filled(m_announcement.body) || filled(m_announcement.linkUrl);
}

// Ends the loading state. A null image means the load failed and folds the picture box away, which
// is why the geometry is announced again as well as the repaint. The scaled copy is dropped so the
// next paint makes one from the new image.
void AnnouncementBanner::_onPicture(const QImage &image)
{
    m_picture = image.isNull() ? Picture::failed : Picture::shown;
    m_image = image;
    m_scaled = QPixmap();
    updateGeometry();
    update();
}

int AnnouncementBanner::_pictureHeight(int width) const
{
    // Loading already takes the full picture height, so a picture that arrives does not push the
    // text down. Without a picture, or after a failure, the box has no height.
    if (m_picture != Picture::loading && m_picture != Picture::shown)
        return 0;
    // The 2 is the one-pixel outline on both sides. With an aspect of 2, for example, a width of
    // 322 gives a height of 160.
    return int(std::lround((width - 2) / sizes().pictureAspect));
}

int AnnouncementBanner::_textWidth(int width) const
{
    const int arrow = isTappable() ? sizes().textToArrow + sizes().arrowSize : 0;
    // Takes off the outline, both paddings, the accent bar with its gap and, for a link, the arrow
    // with its gap. At least 1 is kept because paragraph measures nothing for a width of 0 or
    // less.
    return qMax(1, width - 2 - 2 * sizes().padding - sizes().barWidth - sizes().barToText - arrow);
}

int AnnouncementBanner::_textHeight(int width) const
{
    if (!hasTextRow())
        return 0;
    const int textWidth = _textWidth(width);
    qreal height = 0;
    if (filled(m_announcement.title))
        height += paragraph(nullptr, *m_announcement.title, titleFont(this), 0, {}, textWidth);
    if (filled(m_announcement.body)) {
        // The gap belongs between title and body only; paintContent makes the same choice by
        // testing whether y has moved below top.
        if (height > 0)
            height += sizes().titleToBody;
        height += paragraph(nullptr, *m_announcement.body, bodyFont(this), sizes().bodyLineHeight, {}, textWidth);
    }
    // Rounds up so the last line is not cut, and keeps a linked row at least as tall as its arrow,
    // even when it has no text.
    const int row = qMax(int(std::ceil(height)), isTappable() ? sizes().arrowSize : 0);
    return row + 2 * sizes().padding;
}

int AnnouncementBanner::heightForWidth(int width) const
{
    return 2 + _pictureHeight(width) + _textHeight(width);
}

QSize AnnouncementBanner::sizeHint() const
{
    // Before a layout has given the banner a wider size, the hint assumes a width of 320.
    const int width = qMax(320, this->width());
    return {width, heightForWidth(width)};
}

QRect AnnouncementBanner::pictureRect() const
{
    const int height = _pictureHeight(width());
    if (height == 0)
        return {};
    return QRect(1, 1, width() - 2, height);
}

// The button base asks this before it takes a mouse press, so a banner without a link does not
// react to the mouse.
bool AnnouncementBanner::hitButton(const QPoint &pos) const
{
    return isTappable() && rect().contains(pos);
}

void AnnouncementBanner::paintContent(QPainter &painter, const QRect &)
{
    const AppColors palette = colors(this);
    paintCard(painter, rect(), palette.surface, palette.border);
    // The hover and press tint lies over the surface but under the picture and text, which are
    // drawn after it, and leaves the outline uncovered.
    painter.fillRect(rect().adjusted(1, 1, -1, -1), replaceAlpha(palette.textPrimary, stateLayerOpacity()));

    const QRect picture = pictureRect();
    if (m_picture == Picture::loading) {
        painter.fillRect(picture, palette.surfaceAlt);
    } else if (m_picture == Picture::shown && !picture.isEmpty()) {
        // The picture covers its box, cut to it and centred.
        const qreal ratio = devicePixelRatioF();
        // Scaling is done in device pixels to stay sharp on dense screens. The result is kept
        // until the box or the screen's ratio changes this size.
        const QSize pixels = (QSizeF(picture.size()) * ratio).toSize();
        if (m_scaled.isNull() || m_scaled.size() != pixels) {
            // The image is enlarged or shrunk until it fills the box, then the overflow is cut
            // equally from both sides. A 400 by 400 image in a 320 by 160 box becomes 320 by 320
            // and is cut from y 80.
            const QImage covered = m_image.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            const QRect cut((covered.width() - pixels.width()) / 2, (covered.height() - pixels.height()) / 2,
                            pixels.width(), pixels.height());
            m_scaled = QPixmap::fromImage(covered.copy(cut));
            m_scaled.setDevicePixelRatio(ratio);
        }
        painter.drawPixmap(picture.topLeft(), m_scaled);
    }

    if (!hasTextRow())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accentColour = this->accentColour();
    const int top = 1 + picture.height() + sizes().padding;
    // Takes the padding back off the measured height, leaving the row that the bar spans and the
    // arrow is centred in.
    const int rowHeight = _textHeight(width()) - 2 * sizes().padding;
    const int left = 1 + sizes().padding;
    painter.fillRect(QRect(left, top, sizes().barWidth, rowHeight), accentColour);

    const int textLeft = left + sizes().barWidth + sizes().barToText;
    const int textWidth = _textWidth(width());
    qreal y = top;
    if (filled(m_announcement.title)) {
        painter.setPen(palette.textPrimary);
        y += paragraph(&painter, *m_announcement.title, titleFont(this), 0, QPointF(textLeft, y), textWidth);
    }
    if (filled(m_announcement.body)) {
        if (y > top)
            y += sizes().titleToBody;
        painter.setPen(palette.textSecondary);
        paragraph(&painter, *m_announcement.body, bodyFont(this), sizes().bodyLineHeight, QPointF(textLeft, y),
                  textWidth);
    }
    if (isTappable()) {
        const QRectF arrow(width() - 1 - sizes().padding - sizes().arrowSize,
                           top + (rowHeight - sizes().arrowSize) / 2.0, sizes().arrowSize, sizes().arrowSize);
        paintIcon(painter, IconName::OpenInNew, arrow, accentColour);
    }
}

void AnnouncementBanner::_open()
{
    // A link that does not parse, or that no browser takes, is let go quietly.
    const std::optional<QUrl> url = announcementLink(m_announcement.linkUrl);
    if (url && m_opener != nullptr)
        m_opener->open(*url);
}

} // namespace morva
