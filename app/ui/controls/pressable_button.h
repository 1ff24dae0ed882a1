#pragma once

#include <QAbstractButton>

namespace morva {

// Whether focus arriving for `reason` came from the keyboard (Tab, Backtab, a
// shortcut): only then does a control draw its focus ring.
bool isKeyboardFocusReason(Qt::FocusReason reason);

// A button that Enter and Return press as Space does, and that knows whether
// its focus came from the keyboard, for drawing a focus ring.
class PressableButton : public QAbstractButton {
    Q_OBJECT

public:
    using QAbstractButton::QAbstractButton;

protected:
    // Focused, and by the keyboard.
    bool showsKeyboardFocus() const { return m_keyboardFocus && hasFocus(); }

    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_keyboardFocus = false;
};

} // namespace morva
