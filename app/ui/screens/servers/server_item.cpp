#include "ui/screens/servers/server_item.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/icon.h"
#include "ui/theme/theme_context.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace morva {

namespace {

// Colour emoji are scaled from large bitmaps, which is slow to repeat on every
// frame of a scrolling list. A subscription uses a handful of flags (there are
// at most 26 × 26 regional-indicator pairs), so each is drawn once per pixel ratio.
QPixmap flagPixmap(const QString &flag, qreal ratio)
{
    static QHash<QString, QPixmap> cache;
    const QString key = flag + QLatin1Char('@') + QString::number(ratio);
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;

    const int side = qRound(ServerItem::kFlagSlot * ratio);
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(ServerItem::flagFont());
    painter.drawText(QRect(0, 0, ServerItem::kFlagSlot, ServerItem::kFlagSlot), Qt::AlignCenter | Qt::TextSingleLine,
                     flag);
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
        emoji.setPixelSize(kFlagFontSize);
        return emoji;
    }();
    return font;
}

QRect ServerItem::delayRect(const QRect &row) const
{
    int right = row.right() + 1 - kPaddingHorizontal;
    if (selected)
        right -= kCheckSize + kLabelToCheck;
    return QRect(right - kDelayWidth, row.top(), kDelayWidth, row.height());
}

QRect ServerItem::labelRect(const QRect &row) const
{
    const int left = row.left() + kPaddingHorizontal + kFlagSlot + kSlotToLabel;
    const int right = delayRect(row).left() - kLabelToDelay;
    return QRect(left, row.top(), qMax(0, right - left), row.height());
}

void ServerItem::paint(QPainter &painter, const QRect &row, const AppTheme &theme) const
{
    const AppColors &colors = theme.colors();
    painter.save();
    const QRect slot(row.left() + kPaddingHorizontal, row.top() + (row.height() - kFlagSlot) / 2, kFlagSlot, kFlagSlot);
    if (!flag.isEmpty()) {
        painter.drawPixmap(slot.topLeft(), flagPixmap(flag, painter.device()->devicePixelRatioF()));
    } else {
        const QRectF globe(slot.center().x() + 0.5 - kGlobeSize / 2.0, slot.center().y() + 0.5 - kGlobeSize / 2.0,
                           kGlobeSize, kGlobeSize);
        paintIcon(painter, IconName::Globe, globe, colors.textMuted);
    }

    const QRect text = labelRect(row);
    const QFont font = labelFont(theme);
    painter.setFont(font);
    painter.setPen(selected ? accent::violet : colors.textPrimary);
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
        const QRectF check(row.right() + 1 - kPaddingHorizontal - kCheckSize,
                           row.top() + (row.height() - kCheckSize) / 2.0, kCheckSize, kCheckSize);
        paintIcon(painter, IconName::Check, check, accent::violet);
    }
    painter.restore();
}

} // namespace morva
