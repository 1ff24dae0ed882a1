#pragma once

class QScrollArea;
class QWidget;

namespace morva {

// A screen's scrolling column (under its top bar, if it has one): no frame, no horizontal
// scrolling, the page colour showing through, the slim themed scroll bar laid
// over the column's right margin (the column stays centred whether or not it
// scrolls). The area itself takes no focus; the controls inside it do.
QScrollArea *screenScrollArea(QWidget *parent);

} // namespace morva
