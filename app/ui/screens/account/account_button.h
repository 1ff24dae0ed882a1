#pragma once

#include "ui/controls/pressable_button.h"
#include "ui/theme/icon.h"

#include <optional>

namespace morva {

// A full-width button of the account screen and its dialog: an optional icon,
// 10 of space and the label, centred, in one of the theme's button looks.
// Colours are read from the theme at paint time, so the button follows theme
// fades.
class AccountButton : public PressableButton {
    Q_OBJECT

public:
    enum class Look {
        filled,         // the theme's filled button
        outlined,       // the theme's outlined button
        outlinedDanger, // outlined, text and icon error red, outline red at 0.55
        text,           // the theme's text button
        filledDanger,   // error red with white text
    };

    AccountButton(Look look, std::optional<IconName> icon, int height, QWidget *parent = nullptr);

    Look look() const { return m_look; }
    QColor foreground() const;
    QColor background() const; // transparent for the outlined and text looks
    QColor outline() const;    // transparent when there is none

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
