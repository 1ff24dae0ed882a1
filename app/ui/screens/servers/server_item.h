#pragma once

#include "ui/theme/control_metrics.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace morva {

class AppTheme;

// One server row, left to right: the flag (a large emoji, or a muted globe
// when the name gives no flag) in a square slot, the label on one line cut
// with an ellipsis, the server's delay right-aligned in its band's colour, and a
// violet check mark when the server is the chosen one.
// The list's delegate paints it; the row itself holds no state.
struct ServerItem {
    QString label; // remarkLabel of the name
    QString flag;  // guessRemarkFlag of the name; empty for none
    bool selected = false;
    QString delayText; // empty: no delay column text
    QColor delayColour;

    // Paints the row into `row` (controlMetrics().serverItem.height high).
    void paint(QPainter &painter, const QRect &row, const AppTheme &theme) const;

    // The label's rectangle inside `row`, after the flag slot and before the delay.
    QRect labelRect(const QRect &row) const;
    // The delay's rectangle: a fixed width before the check mark.
    QRect delayRect(const QRect &row) const;
    QFont labelFont(const AppTheme &theme) const;
    static QFont flagFont();
};

} // namespace morva
