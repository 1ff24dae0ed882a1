/*
 * Computes the layout of one server row and paints it. The rectangles are worked out from the
 * right edge inwards: delayRect() leaves room for the check mark, and labelRect() takes what
 * remains between the flag slot and the delay. paint() uses the same functions, so measuring and
 * drawing agree. Flags come from a bitmap cache shared by all rows, which lives as long as the
 * program.
 */
#include "ui/screens/servers/server_item.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/icon.h"
#include "ui/theme/theme_context.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace morva {

namespace {

const ServerItemMetrics &sizes()
{
    return controlMetrics().serverItem;
}

// Colour emoji are scaled from large bitmaps, which is slow to repeat on every
// frame of a scrolling list. A subscription uses a handful of flags (there are
// at most 26 × 26 regional-indicator pairs), so each is drawn once per pixel ratio.
QPixmap flagPixmap(const QString &flag, qreal ratio)
{
    static QHash<QString, QPixmap> cache;
    // The ratio is part of the key, so a window moved to a screen with another scale gets its own
    // sharp bitmap instead of a stretched one.
    const QString key = flag + QLatin1Char('@') + QString::number(ratio);
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;

    // The bitmap is sized in device pixels: a slot of 24 at a ratio of 1.5 gives 36. With the
    // ratio set on the pixmap before painting starts, the drawing below still works in logical
    // units.
    const int side = qRound(sizes().flagSlot * ratio);
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(ServerItem::flagFont());
    painter.drawText(QRect(0, 0, sizes().flagSlot, sizes().flagSlot), Qt::AlignCenter | Qt::TextSingleLine, flag);
    // Painting has to end before the pixmap is copied into the cache and returned.
    painter.end();
    cache.insert(key, pixmap);
    return pixmap;
}

} // namespace

QFont ServerItem::labelFont(const AppTheme &theme) const
{
    return theme.font(selected ? TextRole::ServerNameSelected : TextRole::ServerName);
}

QFont ServerItem::flagFont()
{
    static const QFont font = [] {
        QFont emoji(QStringLiteral("Noto Color Emoji"));
        emoji.setPixelSize(sizes().flagFontSize);
        return emoji;
    }();
    return font;
}

QRect ServerItem::delayRect(const QRect &row) const
{
    // QRect::right() is the last pixel inside, so 1 is added to get the edge: a row from 0 with
    // width 300 has right() 299 and its edge at 300.
    int right = row.right() + 1 - sizes().paddingHorizontal;
    // Selecting a row shifts the delay to the left, and the label becomes narrower by the same
    // amount because it is measured from the delay.
    if (selected)
        right -= sizes().checkSize + sizes().labelToCheck;
    return QRect(right - sizes().delayWidth, row.top(), sizes().delayWidth, row.height());
}

QRect ServerItem::labelRect(const QRect &row) const
{
    const int left = row.left() + sizes().paddingHorizontal + sizes().flagSlot + sizes().slotToLabel;
    // The delay's width is reserved even when there is no delay text, so the label does not jump
    // when a measurement arrives.
    const int right = delayRect(row).left() - sizes().labelToDelay;
    // In a very narrow row the right end can fall left of the start; the width then becomes 0
    // instead of negative.
    return QRect(left, row.top(), qMax(0, right - left), row.height());
}

void ServerItem::paint(QPainter &painter, const QRect &row, const AppTheme &theme) const
{
    const AppColors &colors = theme.colors();
    // Font and pen are changed below; save and restore keep them from leaking into whatever is
    // painted next with this painter.
    painter.save();
    const QRect slot(row.left() + sizes().paddingHorizontal, row.top() + (row.height() - sizes().flagSlot) / 2,
                     sizes().flagSlot, sizes().flagSlot);
    if (!flag.isEmpty()) {
        painter.drawPixmap(slot.topLeft(), flagPixmap(flag, painter.device()->devicePixelRatioF()));
    } else {
        // center() names a whole pixel, and the added half moves the globe to the middle of that
        // pixel.
        const QRectF globe(slot.center().x() + 0.5 - sizes().globeSize / 2.0,
                           slot.center().y() + 0.5 - sizes().globeSize / 2.0, sizes().globeSize, sizes().globeSize);
        paintIcon(painter, IconName::Globe, globe, colors.textMuted);
    }

    const QRect text = labelRect(row);
    const QFont font = labelFont(theme);
    painter.setFont(font);
    painter.setPen(selected ? accent::violet : colors.textPrimary);
    // The text is cut with the metrics of the very font it is drawn in; the selected and the plain
    // name have different text roles, so other metrics could cut at the wrong place.
    const QString shown = QFontMetrics(font).elidedText(label, Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);

    if (!delayText.isEmpty()) {
        const QRect delay = delayRect(row);
        const QFont delayFont = theme.font(TextRole::CaptionStrong);
        painter.setFont(delayFont);
        painter.setPen(delayColour);
        painter.drawText(delay, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetrics(delayFont).elidedText(delayText, Qt::ElideRight, delay.width()));
    }

    if (selected) {
        const QRectF check(row.right() + 1 - sizes().paddingHorizontal - sizes().checkSize,
                           row.top() + (row.height() - sizes().checkSize) / 2.0, sizes().checkSize, sizes().checkSize);
        paintIcon(painter, IconName::Check, check, accent::violet);
    }
    painter.restore();
}

} // namespace morva
