#pragma once

#include <QAccessible>

#include <optional>

class QWidget;

namespace morva {

// What screen readers hear a custom widget as. The application has one
// accessibility factory, installed once by the first widget that names its
// role; it serves every widget that names its role here and every
// PressableButton (which names Button unless it says otherwise).
void setAccessibleRole(QWidget *widget, QAccessible::Role role);

// The role `widget` named, if any.
std::optional<QAccessible::Role> accessibleRole(const QWidget *widget);

} // namespace morva
