#include "ui/controls/themed_label.h"

#include "ui/theme/theme_context.h"

#include <QPainter>

namespace morva {

ThemedLabel::ThemedLabel(TextRole role, Qt::Alignment alignment, QWidget *parent)
    : QLabel(parent), m_role(role)
{
    // The role's font is the same in both themes; only its colour differs.
    setFont(AppTheme::dark().textStyle(role).font);
    setAlignment(alignment);
    setWordWrap(true);
}

void ThemedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(appTheme(this)->textStyle(m_role).colour);
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextWordWrap, text());
}

} // namespace morva
