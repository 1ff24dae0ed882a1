#pragma once

#include "ui/controls/pressable_button.h"
#include "ui/theme/icon.h"

#include <optional>

namespace morva {

// A pressable text without a frame. As a link it is accent violet, 14 px at
// weight 600, optionally led by a small violet icon; as a text button it
// takes the theme's text-button colours, label and padding. Disabled, a link
// keeps its look but no longer reacts.
class LinkButton : public PressableButton {
    Q_OBJECT

public:
    enum class Look { link, text };

    explicit LinkButton(QWidget *parent = nullptr, Look look = Look::link);

    void setLeadingIcon(std::optional<IconName> icon);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintContent(QPainter &painter, const QRect &dirty) override;

private:
    QFont labelFont() const;
    QMargins padding() const;
    QColor foreground() const;

    Look m_look;
    std::optional<IconName> m_icon;
};

} // namespace morva
