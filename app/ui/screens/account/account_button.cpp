#include "ui/screens/account/account_button.h"

#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/theme_context.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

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
    return m_look == Look::text ? theme->components().textButton.label : theme->components().filledButton.label;
}

QColor AccountButton::foreground() const
{
    const std::shared_ptr<const AppTheme> theme = appTheme(this);
    switch (m_look) {
    case Look::filled: return theme->components().filledButton.foreground;
    case Look::outlined: return theme->components().outlinedButton.foreground;
    case Look::outlinedDanger: return accent::red;
    case Look::text: return theme->components().textButton.foreground;
    case Look::filledDanger: return accent::onAccent;
    }
    return accent::onAccent;
}

QColor AccountButton::background() const
{
    switch (m_look) {
    case Look::filled: return appTheme(this)->components().filledButton.background;
    case Look::filledDanger: return accent::red;
    case Look::outlined:
    case Look::outlinedDanger:
    case Look::text: break;
    }
    return Qt::transparent;
}

QColor AccountButton::outline() const
{
    switch (m_look) {
    case Look::outlined: return appTheme(this)->components().outlinedButton.border;
    case Look::outlinedDanger: return replaceAlpha(accent::red, controlMetrics().accountButton.dangerOutlineOpacity);
    case Look::filled:
    case Look::text:
    case Look::filledDanger: break;
    }
    return Qt::transparent;
}

QSize AccountButton::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    const AccountButtonMetrics &sizes = controlMetrics().accountButton;
    const int room = m_look == Look::text ? sizes.textLookRoom : sizes.room;
    int width = int(std::ceil(metrics.horizontalAdvance(text()))) + 2 * room;
    if (m_icon)
        width += sizes.iconSize + sizes.iconGap;
    return {width, m_height};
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

    painter.fillRect(box, background());
    painter.fillRect(box, replaceAlpha(fg, stateLayerOpacity()));
    if (const QColor line = outline(); line.alpha() > 0) {
        painter.setPen(QPen(line, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    }

    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    const AccountButtonMetrics &sizes = controlMetrics().accountButton;
    const int padding = m_look == Look::text ? sizes.textLookPadding : sizes.padding;
    const double icon = sizes.iconSize;
    const int iconSpace = m_icon ? sizes.iconSize + sizes.iconGap : 0;
    const double available = qMax(0, width() - 2 * padding - iconSpace);
    const QString label = metrics.horizontalAdvance(text()) <= available
        ? text()
        : metrics.elidedText(text(), Qt::ElideRight, available);
    const double labelWidth = metrics.horizontalAdvance(label);
    const double left = (width() - (iconSpace + labelWidth)) / 2.0;

    if (m_icon)
        paintIcon(painter, *m_icon, QRectF(left, (height() - icon) / 2.0, icon, icon), fg);
    painter.setFont(font);
    painter.setPen(fg);
    painter.drawText(QRectF(left + iconSpace, 0, labelWidth + 1, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
}

} // namespace morva
