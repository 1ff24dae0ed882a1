#include "ui/screens/servers/servers_empty_state.h"

#include "ui/theme/theme_context.h"
#include "ui/theme/theme_fonts.h"

#include <QPainter>

namespace morva {

_ServersEmptyState::_ServersEmptyState(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setFont(themeFont(kTextSize, 400));
}

void _ServersEmptyState::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(themeFont(kTextSize, 400));
    painter.setPen(colors(this).textMuted);
    painter.drawText(rect().adjusted(kMarginHorizontal, 0, -kMarginHorizontal, 0),
                     Qt::AlignCenter | Qt::TextWordWrap, text());
}

} // namespace morva
