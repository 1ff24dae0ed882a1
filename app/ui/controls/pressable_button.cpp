/*
 * Gives buttons a common base for hover, press and keyboard focus, while the look itself comes
 * from paintContent(). Hover and focus events update two flags; painting draws the content first
 * and then, when keyboard focus is to be shown, the focus ring on top. Return and Enter click the
 * button, and other keys go to QAbstractButton.
 */
#include "ui/controls/pressable_button.h"

#include "ui/controls/accessibility.h"
#include "ui/controls/keyboard_focus.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/theme_context.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QHoverEvent>
#include <QPaintEvent>
#include <QPainter>

namespace morva {

PressableButton::PressableButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    morva::setAccessibleRole(this, QAccessible::Button);
}

void PressableButton::setLabel(const QString &label)
{
    setText(label);
    setAccessibleName(label);
    updateGeometry();
    update();
}

void PressableButton::setAccessibleRole(QAccessible::Role role)
{
    // The namespace is spelled out because this method hides the free function of the same name;
    // without it the call would not reach that function.
    morva::setAccessibleRole(this, role);
}

double PressableButton::stateLayerOpacity() const
{
    const StateLayerStyle &layer = appTheme(this)->components().stateLayer;
    // Press is tested first, so a button both pressed and hovered gets the pressed opacity.
    if (isPressed())
        return layer.pressed;
    return isHovered() ? layer.hover : 0.0;
}

void PressableButton::paintFocusRing(QPainter &painter, const QRectF &area, const AppTheme &theme)
{
    const FocusRingStyle &style = theme.components().focusRing;
    const auto stroke = [&painter](const QRectF &box, double width, const QColor &colour) {
        // A pen straddles its line, so drawing in by half the width keeps the whole stroke inside
        // the box.
        const double half = width / 2.0;
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(box.adjusted(half, half, -half, -half));
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    stroke(area, style.ringWidth, style.ring);
    // The halo starts where the ring ends: with a ring of 2 and a halo of 1, they cover 0 to 2 and
    // 2 to 3 from the edge.
    const double inset = style.ringWidth;
    stroke(area.adjusted(inset, inset, -inset, -inset), style.haloWidth, style.halo);
    painter.restore();
}

bool PressableButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    // Moves are checked as well as entry, since the pointer can cross the edge of the clickable
    // area while staying inside the widget.
    case QEvent::HoverMove: setHovered(hitButton(static_cast<QHoverEvent *>(event)->position().toPoint())); break;
    case QEvent::HoverLeave: setHovered(false); break;
    default: break;
    }
    return QAbstractButton::event(event);
}

void PressableButton::setHovered(bool hovered)
{
    // Hover moves arrive in quick succession; only a real change repaints.
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    update();
}

void PressableButton::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.save();
    paintContent(painter, event->rect());
    // Drops whatever pen, clip or transform the content left behind, so the ring is drawn from a
    // clean painter state.
    painter.restore();
    if (showsKeyboardFocus())
        paintFocusRing(painter, focusRingArea(), *appTheme(this));
}

void PressableButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PressableButton::focusInEvent(QFocusEvent *event)
{
    // Focus that comes back with the window or from a closed pop-up keeps
    // the way it arrived before.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        m_keyboardFocus = focusCameFromKeyboard(this, event->reason());
    QAbstractButton::focusInEvent(event);
}

void PressableButton::focusOutEvent(QFocusEvent *event)
{
    // Mirrors focusInEvent(): clearing the flag here when the window is left or a pop-up opens
    // would lose the ring on return.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

} // namespace morva
