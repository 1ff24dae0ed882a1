/*
 * Measures and paints a button's icon and label as one centred group. Both functions take the
 * icon's share from iconSpace(), so the measured width and the painted layout agree.
 */
#include "ui/controls/button_content.h"

#include "ui/theme/control_metrics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace morva {

namespace {

// Zero without an icon, gap included, so that a lone label is centred by itself.
int iconSpace(const ButtonContent &content)
{
    const ButtonContentMetrics &sizes = controlMetrics().buttonContent;
    return content.icon ? sizes.iconSize + sizes.iconGap : 0;
}

} // namespace

int buttonContentWidth(const ButtonContent &content)
{
    const QFontMetricsF metrics(content.font);
    // Rounded up, so that a button given this width plus its padding has room for the whole label.
    return int(std::ceil(metrics.horizontalAdvance(content.label))) + iconSpace(content);
}

void paintButtonContent(QPainter &painter, const QRect &area, const ButtonContent &content, int padding)
{
    const QFontMetricsF metrics(content.font);
    const int space = iconSpace(content);
    // An area 200 wide with padding 16 and 26 for icon and gap leaves 200 − 32 − 26 = 142 for the
    // label. A narrower area stops at 0 instead of going negative.
    const double available = std::max(0, area.width() - 2 * padding - space);
    const QString label = metrics.horizontalAdvance(content.label) <= available
        ? content.label
        : metrics.elidedText(content.label, Qt::ElideRight, available);
    // Measured again because the label may have been shortened; the group is centred by what is
    // really drawn. The font and pen set below stay on the caller's painter.
    const double labelWidth = metrics.horizontalAdvance(label);
    const double left = area.left() + (area.width() - (space + labelWidth)) / 2.0;

    if (content.icon) {
        const double icon = controlMetrics().buttonContent.iconSize;
        paintIcon(painter, *content.icon, QRectF(left, area.top() + (area.height() - icon) / 2.0, icon, icon),
                  content.colour);
    }
    painter.setFont(content.font);
    painter.setPen(content.colour);
    painter.drawText(QRectF(left + space, area.top(), labelWidth + 1, area.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
}

} // namespace morva
