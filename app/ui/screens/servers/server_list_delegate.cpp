/*
 * Paints a list row from the roles of ServerListModel. The row number decides between the section
 * title, drawn here directly, and a server, which is drawn in layers: first the rule, then the
 * highlight, then a ServerItem filled from the model's data. Delay text and colour are derived at
 * paint time, so a new measurement needs no more than a repaint.
 */
#include "ui/screens/servers/server_list_delegate.h"

#include "ui/controls/hairline.h"
#include "ui/l10n/app_localizations.h"
#include "ui/screens/servers/server_delay_cell.h"
#include "ui/screens/servers/server_item.h"
#include "ui/screens/servers/server_list_model.h"
#include "ui/screens/servers/server_list_view.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/theme_context.h"

#include <QPainter>

namespace morva {

namespace {

constexpr double kStateLayerOpacity = 0.08;

bool isTitle(const QModelIndex &index)
{
    return ServerListModel::kindOfRow(index.row()) == ServerListModel::RowKind::SectionTitle;
}

bool showsStateLayer(const QStyleOptionViewItem &option)
{
    if (option.state & QStyle::State_MouseOver)
        return true;
    // The cast gives null for any other widget; the current row is then highlighted only under the
    // mouse.
    const auto *view = qobject_cast<const ServerListView *>(option.widget);
    return (option.state & QStyle::State_HasFocus) && view && view->keyboardFocus();
}

} // namespace

QSize ServerListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(index);
    // The height does not depend on the index, so titles and servers are equally tall.
    return {option.rect.width(), kRowHeight};
}

void ServerListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const AppColors palette = colors(option.widget);
    if (isTitle(index)) {
        painter->save();
        painter->setFont(appTheme(option.widget)->font(TextRole::ListHeading));
        painter->setPen(palette.textMuted);
        // The negative right and bottom offsets shrink the rectangle; the text sits at its bottom,
        // kTitleBottomPadding above the row's end.
        const QRect text = option.rect.adjusted(controlMetrics().serverItem.paddingHorizontal, 0,
                                                -controlMetrics().serverItem.paddingHorizontal, -kTitleBottomPadding);
        // The metrics are read from the painter after setFont(), so the title is cut according to
        // the heading font.
        painter->drawText(text, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                          painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        painter->restore();
        return;
    }

    if (!ServerListModel::isFirstServerRow(index.row()))
        Hairline::paint(*painter, option.rect, kRuleInset, kRuleThickness, palette.border);
    // The rule's line is taken off every server row, including the first one that draws no rule.
    // What is left is exactly serverItem.height, the height ServerItem::paint() expects.
    const QRect row = option.rect.adjusted(0, kRuleThickness, 0, 0);
    // The layer goes under the item, so flag and text keep their full strength.
    if (showsStateLayer(option)) {
        QColor layer = palette.textPrimary;
        layer.setAlphaF(float(kStateLayerOpacity));
        painter->fillRect(row, layer);
    }
    const ServerDelay delay = index.data(ServerListModel::DelayRole).value<ServerDelay>();
    // The values follow the order of ServerItem's fields. Label and flag are both strings, so
    // swapping them would still compile.
    const ServerItem item{index.data().toString(), index.data(ServerListModel::FlagRole).toString(),
                          index.data(ServerListModel::SelectedRole).toBool(),
                          delayText(AppLocalizations::of(option.widget), delay),
                          delayBandColour(delayBand(delay), palette)};
    item.paint(*painter, row, *appTheme(option.widget));
}

} // namespace morva
