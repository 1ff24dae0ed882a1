/*
 * Draws its path centred in the theme's muted text colour and gives the same path to screen
 * readers as the accessible name.
 */
#include "ui/app/placeholder_screen.h"

#include "ui/theme/theme_context.h"

#include <QPainter>

namespace morva {

PlaceholderScreen::PlaceholderScreen(const QString &path, QWidget *parent)
    : QWidget(parent)
    , m_path(path)
{
    setObjectName(QStringLiteral("placeholder:") + path);
    setAccessibleName(path);
}

void PlaceholderScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(colors(this).textMuted);
    painter.drawText(rect(), Qt::AlignCenter, m_path);
}

} // namespace morva
