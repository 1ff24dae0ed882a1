#pragma once

#include "ui/controls/pressable_button.h"

namespace morva {

// The bell in the home screen's top bar. Pressing it does nothing yet.
class NotificationsButton : public PressableButton {
    Q_OBJECT

public:
    static constexpr int kSide = 48;
    static constexpr int kIconSize = 24;

    explicit NotificationsButton(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintContent(QPainter &painter, const QRect &dirty) override;
    void changeEvent(QEvent *event) override;

private:
    void _retranslate();
};

} // namespace morva
