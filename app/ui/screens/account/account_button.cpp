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
    const std::shared_ptr<const AppTheme> theme = appTheme(this);
    return m_look == Look::text ? theme->components().textButton.label : theme->components().outlinedButton.label;
}

QColor AccountButton::foreground() const
{
    const std::shared_ptr<const AppTheme> theme = appTheme(this);
    switch (m_look) {
    case Look::outlined: return theme->components().outlinedButton.foreground;
    case Look::outlinedDanger: return accent::red;
    case Look::text: return theme->components().textButton.foreground;
    }
    return theme->components().textButton.foreground;
}

QColor AccountButton::outline() const
{
    switch (m_look) {
    case Look::outlined: return appTheme(this)->components().outlinedButton.border;
    case Look::outlinedDanger: return replaceAlpha(accent::red, controlMetrics().accountButton.dangerOutlineOpacity);
    case Look::text: break;
    }
    return Qt::transparent;
}

QSize AccountButton::sizeHint() const
{
    const AccountButtonMetrics &sizes = controlMetrics().accountButton;
    const int room = m_look == Look::text ? sizes.textLookRoom : sizes.room;
    return {buttonContentWidth(ButtonContent{m_icon, text(), labelFont(), {}}) + 2 * room, m_height};
}

QSize AccountButton::minimumSizeHint() const
{
    return {m_height, m_height};
}

void AccountButton::paintContent(QPainter &painter, const QRect &)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fg = foreground();
    const QRectF box = rect();

    painter.fillRect(box, replaceAlpha(fg, stateLayerOpacity()));
    if (const QColor line = outline(); line.alpha() > 0) {
        painter.setPen(QPen(line, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    }

    const AccountButtonMetrics &sizes = controlMetrics().accountButton;
    const int padding = m_look == Look::text ? sizes.textLookPadding : sizes.padding;
    paintButtonContent(painter, rect(), ButtonContent{m_icon, text(), labelFont(), fg}, padding);
}

} // namespace morva
