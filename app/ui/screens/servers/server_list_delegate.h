#pragma once

#include "ui/screens/servers/server_item.h"
#include "ui/theme/control_metrics.h"

#include <QAbstractItemDelegate>

namespace morva {

// Paints the rows of ServerListModel: the section title in small, muted,
// semi-bold, slightly spaced letters, and each server as a ServerItem
// with a faded rule (inset 20) above every server row but the first. A row
// under the mouse, or the current row while the keyboard moves through the
// list, gets a light state layer.
class ServerListDelegate : public QAbstractItemDelegate {
    Q_OBJECT

public:
    static constexpr int kRuleThickness = 1;
    // One height for every row keeps the layout of thousands of rows cheap:
    // the rule above a server row lies inside the row, and the first server
    // row leaves that line empty.
    static constexpr int kRowHeight = controlMetrics().serverItem.height + kRuleThickness;
    static constexpr int kTitleBottomPadding = 8;
    static constexpr int kRuleInset = 20;

    using QAbstractItemDelegate::QAbstractItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace morva
