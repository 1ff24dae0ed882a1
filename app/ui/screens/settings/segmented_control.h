#pragma once

#include "ui/theme/icon.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <optional>

namespace morva {

// One choice of a segmented control: an icon or a short text.
struct Segment {
    QString value;
    std::optional<IconName> icon;
    QString label; // drawn when there is no icon
};

// A row of segments outlined in `border`, exactly one of them (or none)
// selected, with the selection filled violet at 0.16 and no tick mark. The
// selection follows setSelected() only: choosing a segment emits chosen() and
// waits for the owner to confirm.
class SegmentedControl : public QWidget {
    Q_OBJECT

public:
    explicit SegmentedControl(const QList<Segment> &segments, QWidget *parent = nullptr);

    // Selects the segment of `value`; none when no segment has it.
    void setSelected(const QString &value);
    std::optional<QString> selected() const;

    // The tooltip and the accessible name of the segment of `value`; a text
    // segment is named by its text when no name is given.
    void setSegmentName(const QString &value, const QString &name, bool asTooltip);

    QList<QAbstractButton *> buttons() const;
    QAbstractButton *button(const QString &value) const;

    QSize sizeHint() const override;

signals:
    void chosen(const QString &value);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace morva
