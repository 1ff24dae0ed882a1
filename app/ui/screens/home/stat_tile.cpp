/*
 * Paints one figure as a card with icon, value and label stacked from the top, and keeps the
 * accessible name in step with them. A new value or a language change rebuilds that name, while
 * the label's text is asked for through m_label when needed. The fixed height and the paint steps
 * add up the same metrics, so a gap added to one belongs in the other too.
 */
#include "ui/screens/home/stat_tile.h"

#include "ui/l10n/app_localizations.h"
#include "ui/screens/home/card_painting.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/theme_context.h"

#include <QEvent>

namespace morva {

namespace {

const StatTileMetrics &sizes()
{
    return controlMetrics().statTile;
}

QFont valueFont(const QWidget *widget)
{
    return appTheme(widget)->font(TextRole::LabelLarge);
}

QFont labelFont(const QWidget *widget)
{
    return appTheme(widget)->font(TextRole::Micro);
}

} // namespace

StatTile::StatTile(IconName icon, LabelText label, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_label(std::move(label))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
    _name();
}

void StatTile::setValue(const QString &value)
{
    // An unchanged value costs neither a repaint nor a new accessible name.
    if (value == m_value)
        return;
    m_value = value;
    _name();
    update();
}

QString StatTile::label() const
{
    return m_label(AppLocalizations::of(this));
}

QSize StatTile::sizeHint() const
{
    return {100,
            2 * sizes().paddingVertical + sizes().iconSize + sizes().iconToValue + sizes().valueHeight
                + sizes().valueToLabel + sizes().labelHeight};
}

QSize StatTile::minimumSizeHint() const
{
    // A tile may shrink to 40 pixels, as both texts are elided to the width they get.
    return {40, sizeHint().height()};
}

void StatTile::_name()
{
    setAccessibleName(label() + QStringLiteral(": ") + m_value);
}

void StatTile::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The accessible name is stored as finished text, so it has to be rebuilt in the new language.
    if (event->type() == QEvent::LanguageChange)
        _name();
}

void StatTile::paintEvent(QPaintEvent *)
{
    const AppColors palette = colors(this);
    QPainter painter(this);
    paintCard(painter, rect(), palette.surface, palette.border);
    painter.setRenderHint(QPainter::Antialiasing);

    int y = sizes().paddingVertical;
    paintIcon(painter, m_icon, QRectF((width() - sizes().iconSize) / 2.0, y, sizes().iconSize, sizes().iconSize),
              accent::violet);
    y += sizes().iconSize + sizes().iconToValue;

    // Only the left edge and width of this rectangle are used: a tile 100 wide leaves its texts
    // 92, with 4 free on each side.
    const QRect inner(4, 0, width() - 8, 0);
    painter.setFont(valueFont(this));
    painter.setPen(palette.textPrimary);
    painter.drawText(QRect(inner.left(), y, inner.width(), sizes().valueHeight), Qt::AlignCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(m_value, Qt::ElideRight, inner.width()));
    y += sizes().valueHeight + sizes().valueToLabel;

    painter.setFont(labelFont(this));
    painter.setPen(palette.textMuted);
    painter.drawText(QRect(inner.left(), y, inner.width(), sizes().labelHeight), Qt::AlignCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(label(), Qt::ElideRight, inner.width()));
}

} // namespace morva
