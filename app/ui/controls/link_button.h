#pragma once

#include "ui/theme/icon.h"

#include <QAbstractButton>

#include <optional>

namespace morva {

// A link in the accent violet, 14 px at weight 600, optionally led by a small
// violet icon. Disabled it keeps its look but no longer reacts.
class LinkButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kIconSize = 16;
    static constexpr int kIconGap = 6;
    static constexpr int kVerticalPadding = 4;

    explicit LinkButton(QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setLeadingIcon(std::optional<IconName> icon);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::optional<IconName> m_icon;
    bool m_keyboardFocus = false;
};

} // namespace morva
