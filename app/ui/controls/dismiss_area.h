#pragma once

#include "ui/controls/pressable_button.h"

namespace morva {

// The dimmed window around a dialog's card: black at `dim` opacity, taking the
// clicks that miss the card (clicked() then dismisses the dialog). Named with
// the toolkit's own word for closing, so that it follows its translations.
class DismissArea final : public PressableButton {
    Q_OBJECT

public:
    explicit DismissArea(QWidget *parent = nullptr);

    double dim() const { return m_dim; }
    void setDim(double dim);

protected:
    void paintContent(QPainter &painter, const QRect &dirty) override;
    void changeEvent(QEvent *event) override;

private:
    void nameForLanguage();

    double m_dim = 0.0;
};

} // namespace morva
