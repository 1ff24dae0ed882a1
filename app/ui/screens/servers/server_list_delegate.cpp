#include "ui/screens/servers/server_list_delegate.h"

#include "ui/controls/hairline.h"
#include "ui/screens/servers/server_item.h"
#include "ui/screens/servers/server_list_model.h"
#include "ui/screens/servers/server_list_view.h"
#include "ui/theme/theme_context.h"
#include "ui/theme/theme_fonts.h"

#include <QPainter>

namespace morva {

namespace {

constexpr double kStateLayerOpacity = 0.08;

bool isTitle(const QModelIndex &index)
{
    return index.data(ServerListModel::KindRole).value<ServerListModel::RowKind>()
           == ServerListModel::RowKind::SectionTitle;
}

bool showsStateLayer(const QStyleOptionViewItem &option)
{
    if (option.state & QStyle::State_MouseOver)
        return true;
    const auto *view = qobject_cast<const ServerListView *>(option.widget);
    return (option.state & QStyle::State_HasFocus) && view && view->keyboardFocus();
}

} // namespace

QSize ServerListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int width = option.rect.width();
    if (isTitle(index))
        return {width, kTitleHeight};
    const bool first = index.data(ServerListModel::FirstServerRole).toBool();
    return {width, ServerItem::kHeight + (first ? 0 : kRuleThickness)};
}

void ServerListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const AppColors palette = colors(option.widget);
    if (isTitle(index)) {
        painter->save();
        painter->setFont(themeFont(kTitleSize, kTitleWeight, kTitleLetterSpacing));
        painter->setPen(palette.textMuted);
        const QRect text = option.rect.adjusted(ServerItem::kPaddingHorizontal, 0, -ServerItem::kPaddingHorizontal,
                                                -kTitleBottomPadding);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                          painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        painter->restore();
        return;
    }

    QRect row = option.rect;
    if (!index.data(ServerListModel::FirstServerRole).toBool()) {
        Hairline::paint(*painter, row, kRuleInset, kRuleThickness, palette.border);
        row.setTop(row.top() + kRuleThickness);
    }
    if (showsStateLayer(option)) {
        QColor layer = palette.textPrimary;
        layer.setAlphaF(float(kStateLayerOpacity));
        painter->fillRect(row, layer);
    }
    const ServerItem item{index.data().toString(), index.data(ServerListModel::FlagRole).toString(),
                          index.data(ServerListModel::SelectedRole).toBool()};
    item.paint(*painter, row, palette);
}

} // namespace morva
