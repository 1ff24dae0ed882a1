#include "ui/controls/link_button.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/theme_fonts.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QPainter>

namespace morva {

namespace {

QFont linkFont()
{
    return themeFont(14, 600);
}

} // namespace

LinkButton::LinkButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(linkFont());
}

void LinkButton::setLabel(const QString &label)
{
    setText(label);
    setAccessibleName(label);
    updateGeometry();
    update();
}

void LinkButton::setLeadingIcon(std::optional<IconName> icon)
{
    m_icon = icon;
    updateGeometry();
    update();
}

QSize LinkButton::sizeHint() const
{
    const QFontMetrics metrics(linkFont());
    int width = metrics.horizontalAdvance(text());
    if (m_icon)
        width += kIconSize + kIconGap;
    return {width, std::max(metrics.height(), kIconSize) + 2 * kVerticalPadding};
}

void LinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    int x = 0;
    if (m_icon) {
        paintIcon(painter, *m_icon, QRectF(0, (height() - kIconSize) / 2.0, kIconSize, kIconSize), accent::violet);
        x = kIconSize + kIconGap;
    }
    painter.setFont(linkFont());
    painter.setPen(accent::violet);
    const QRect textArea(x, 0, width() - x, height());
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    if (m_keyboardFocus && hasFocus()) {
        const QFontMetrics metrics(linkFont());
        const int baseline = (height() + metrics.ascent() - metrics.descent()) / 2 + 2;
        painter.drawLine(x, baseline, x + metrics.horizontalAdvance(text()), baseline);
    }
}

void LinkButton::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
                      || event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void LinkButton::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

} // namespace morva
