#pragma once

#include "ui/controls/pressable_button.h"

namespace morva {

// The bell in the home screen's top bar. Pressing it does nothing yet.
class NotificationsButton : public PressableButton {
    Q_OBJECT

public:
    explicit NotificationsButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const QRect &dirty) override;
    void changeEvent(QEvent *event) override;

private:
    void _retranslate();
};

} // namespace morva
