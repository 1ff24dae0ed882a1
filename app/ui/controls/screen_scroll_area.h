#pragma once

class QScrollArea;
class QWidget;

namespace morva {

// The scrolling column under a screen's top bar: no frame, no horizontal
// scrolling, the page colour showing through, the slim themed scroll bar. The
// area itself takes no focus; the controls inside it do.
QScrollArea *screenScrollArea(QWidget *parent);

} // namespace morva
