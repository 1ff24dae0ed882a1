#pragma once

#include "ui/controls/pressable_button.h"

namespace morva {

class Animation;

// The theme's filled button: its label centred on the accent fill, the
// theme's disabled colours when disabled. While busy it shows a circular
// spinner (22 × 22, stroke 2.5) in the label colour instead of the label;
// the label stays its accessible name throughout.
class FilledButton : public PressableButton {
    Q_OBJECT

public:
    explicit FilledButton(QWidget *parent = nullptr);

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

    void setLabel(const QString &label);

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const QRect &dirty) override;

private:
    void paintSpinner(QPainter &painter, const QColor &colour) const;

    Animation *m_spin;
    bool m_busy = false;
};

} // namespace morva
