/*
 * Paints a label's text centred and wrapped, taking font and colour from the theme at each paint.
 */
#include "ui/screens/servers/servers_empty_state.h"

#include "ui/theme/app_theme.h"
#include "ui/theme/theme_context.h"

#include <QPainter>

namespace morva {

ServersEmptyState::ServersEmptyState(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setFont(appTheme(parent)->font(TextRole::BodyMedium));
}

void ServersEmptyState::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(appTheme(this)->font(TextRole::BodyMedium));
    painter.setPen(colors(this).textMuted);
    // The margin is taken off both sides: a label 400 pixels wide wraps its text at 400 - 2 * 32 =
    // 336.
    painter.drawText(rect().adjusted(kMarginHorizontal, 0, -kMarginHorizontal, 0), Qt::AlignCenter | Qt::TextWordWrap,
                     text());
}

} // namespace morva
