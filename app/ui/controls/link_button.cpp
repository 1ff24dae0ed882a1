/*
 * Measures and paints a frameless text button in two looks. labelFont, padding and foreground
 * choose between the link and the theme's text button, and both sizeHint and paintContent build on
 * them, so the measured size fits what is drawn.
 */
#include "ui/controls/link_button.h"

#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/theme_context.h"

#include <QFontMetrics>
#include <QPainter>

namespace morva {

LinkButton::LinkButton(QWidget *parent, Look look) : PressableButton(parent), m_look(look)
{
    setFont(labelFont());
}

void LinkButton::setLeadingIcon(std::optional<IconName> icon)
{
    m_icon = icon;
    // The icon changes the width and perhaps the height, so the layout is told as well as the
    // painting.
    updateGeometry();
    update();
}

QFont LinkButton::labelFont() const
{
    const auto theme = appTheme(this);
    return m_look == Look::link ? theme->font(TextRole::LabelLarge) : theme->components().textButton.label;
}

QMargins LinkButton::padding() const
{
    if (m_look == Look::text)
        return appTheme(this)->components().textButton.padding;
    const int room = controlMetrics().link.padding;
    return QMargins(room, room, room, room);
}

QColor LinkButton::foreground() const
{
    // Comes before the enabled check, which is why a disabled link keeps its colour.
    if (m_look == Look::link)
        return accent::violet;
    const ButtonStyle &style = appTheme(this)->components().textButton;
    return isEnabled() ? style.foreground : style.disabledForeground;
}

QSize LinkButton::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    const LinkMetrics &link = controlMetrics().link;
    const QMargins margins = padding();
    int width = metrics.horizontalAdvance(text());
    if (m_icon)
        width += link.iconSize + link.iconGap;
    // The taller of text and icon decides; without an icon the 0 leaves it to the text.
    const int height = std::max(metrics.height(), m_icon ? link.iconSize : 0);
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void LinkButton::paintContent(QPainter &painter, const QRect &)
{
    const QColor colour = foreground();
    // The state layer takes the label's own colour and covers the padding too.
    painter.fillRect(rect(), replaceAlpha(colour, stateLayerOpacity()));
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect inside = rect().marginsRemoved(padding());
    int x = inside.left();
    if (m_icon) {
        const LinkMetrics &link = controlMetrics().link;
        const double size = link.iconSize;
        paintIcon(painter, *m_icon, QRectF(x, inside.top() + (inside.height() - size) / 2.0, size, size), colour);
        x += link.iconSize + link.iconGap;
    }
    painter.setFont(labelFont());
    painter.setPen(colour);
    const Qt::Alignment alignment = m_look == Look::text ? Qt::AlignHCenter : Qt::AlignLeft;
    // The text gets the room left after the icon, so a text button centres its label there and not
    // across the whole button. The + 1 makes up for QRect::right() being the last pixel inside.
    painter.drawText(QRect(x, inside.top(), inside.right() + 1 - x, inside.height()),
                     alignment | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

} // namespace morva
