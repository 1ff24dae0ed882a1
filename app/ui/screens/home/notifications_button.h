#pragma once

#include <QAbstractButton>

namespace morva {

// The bell in the home screen's top bar. Pressing it does nothing yet.
class NotificationsButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kSide = 48;
    static constexpr int kIconSize = 24;

    explicit NotificationsButton(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void _retranslate();

    bool m_keyboardFocus = false;
};

} // namespace morva
