/*
 * Paints an outlined button with an optional icon on top of PressableButton. Font and colours are
 * looked up on each call instead of being stored, and the danger look replaces the theme's
 * foreground and border by red. sizeHint and paintContent describe the content with the same icon,
 * text and font, so the measured width fits what is drawn.
 */
#include "ui/screens/account/account_button.h"

#include "ui/controls/button_content.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/theme_context.h"

#include <QPainter>

namespace morva {

AccountButton::AccountButton(Look look, std::optional<IconName> icon, int height, QWidget *parent)
    : PressableButton(parent)
    , m_look(look)
    , m_icon(icon)
    , m_height(height)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QFont AccountButton::labelFont() const
{
    return appTheme(this)->components().outlinedButton.label;
}

QColor AccountButton::foreground() const
{
    if (m_look == Look::outlinedDanger)
        return accent::red;
    return appTheme(this)->components().outlinedButton.foreground;
}

QColor AccountButton::outline() const
{
    if (m_look == Look::outlinedDanger)
        return replaceAlpha(accent::red, controlMetrics().accountButton.dangerOutlineOpacity);
    return appTheme(this)->components().outlinedButton.border;
}

QSize AccountButton::sizeHint() const
{
    const int room = controlMetrics().accountButton.room;
    // Room is added on both sides: content 100 wide with a room of 20 would ask for 140.
    return {buttonContentWidth(ButtonContent{m_icon, text(), labelFont(), {}}) + 2 * room, m_height};
}

QSize AccountButton::minimumSizeHint() const
{
    // A layout may squeeze the button down to a square, narrower than its label.
    return {m_height, m_height};
}

void AccountButton::paintContent(QPainter &painter, const QRect &)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fg = foreground();
    const QRectF box = rect();

    // The layer is a tint of the foreground and goes first, so that outline and label stay on top
    // of it.
    painter.fillRect(box, replaceAlpha(fg, stateLayerOpacity()));
    painter.setPen(QPen(outline(), 1));
    painter.setBrush(Qt::NoBrush);
    // A pen of 1 is centred on its path. In a box 100 wide the path runs from 0.5 to 99.5, so the
    // line covers whole edge pixels and stays sharp under antialiasing.
    painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));

    paintButtonContent(painter, rect(), ButtonContent{m_icon, text(), labelFont(), fg},
                       controlMetrics().accountButton.padding);
}

} // namespace morva
