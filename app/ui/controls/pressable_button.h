#pragma once

#include <QAbstractButton>
#include <QAccessible>

namespace morva {

class AppTheme;

// The base of every control a person presses. It owns the interaction state
// (the pointer resting on it, a press, focus that came from the keyboard),
// lets Enter and Return press it as Space does, paints the focus ring over
// the content while focus came from the keyboard, and tells screen readers
// its role (a push button unless the control names another) and its name
// (the accessible name, else the text).
class PressableButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit PressableButton(QWidget *parent = nullptr);

    // The pointer rests where a press would land.
    bool isHovered() const { return m_hovered && isEnabled(); }
    bool isPressed() const { return isDown(); }
    // Focused, and by the keyboard.
    bool showsKeyboardFocus() const { return m_keyboardFocus && hasFocus(); }

    void setAccessibleRole(QAccessible::Role role);
    // Shows `label` and makes it the accessible name.
    void setLabel(const QString &label);

    // Paints the focus ring of `theme` along the inside of `area`.
    static void paintFocusRing(QPainter &painter, const QRectF &area, const AppTheme &theme);

protected:
    // Draws the control, at least within `dirty`; the focus ring follows on top.
    virtual void paintContent(QPainter &painter, const QRect &dirty) = 0;
    // Where the focus ring runs: the whole control unless it says otherwise.
    virtual QRectF focusRingArea() const { return rect(); }
    // The opacity of the state layer for the current hover and press, 0 when idle.
    double stateLayerOpacity() const;

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) final;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setHovered(bool hovered);

    bool m_keyboardFocus = false;
    bool m_hovered = false;
};

} // namespace morva
