#pragma once

#include "ui/controls/pressable_button.h"
#include "ui/theme/icon.h"

#include <optional>

namespace morva {

// An outlined button of the account screen: an optional icon, 10 of space
// and the label, centred, in the theme's outlined look or its red variant
// (the filled one is FilledButton). Colours are read from the theme
// at paint time, so the button follows theme fades.
class AccountButton : public PressableButton {
    Q_OBJECT

public:
    enum class Look {
        outlined,       // the theme's outlined button
        outlinedDanger, // outlined, text and icon error red, outline red at 0.55
    };

    AccountButton(Look look, std::optional<IconName> icon, int height, QWidget *parent = nullptr);

    Look look() const { return m_look; }
    QColor foreground() const;
    QColor outline() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintContent(QPainter &painter, const QRect &dirty) override;

private:
    QFont labelFont() const;

    Look m_look;
    std::optional<IconName> m_icon;
    int m_height;
};

} // namespace morva
