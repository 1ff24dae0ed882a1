#pragma once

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
    static constexpr int kTitleHeight = 44;
    static constexpr int kTitleBottomPadding = 8;
    static constexpr int kTitleSize = 12;
    static constexpr int kTitleWeight = 600;
    static constexpr double kTitleLetterSpacing = 0.8;
    static constexpr int kRuleInset = 20;
    static constexpr int kRuleThickness = 1;

    using QAbstractItemDelegate::QAbstractItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace morva
