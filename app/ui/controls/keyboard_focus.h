#pragma once

#include <Qt>

class QWidget;

namespace morva {

// Whether focus that reaches `widget` for `reason` was moved by the keyboard:
// Tab, Backtab, an arrow key or a shortcut pressed by the person, not a
// focus hand-over after a click (a hidden widget passing focus on reports
// Tab as well). Only such focus shows a focus ring.
//
// The window remembers the keyboard's last focus move until the next mouse
// press anywhere in it; a watcher installed when the application object
// starts forgets it there.
bool focusCameFromKeyboard(const QWidget *widget, Qt::FocusReason reason);

} // namespace morva
