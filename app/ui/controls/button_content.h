#pragma once

#include "ui/theme/icon.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QPainter;
class QRect;

namespace morva {

// What a labelled button shows: an optional icon, a gap and the label, as one
// group centred in the button.
struct ButtonContent {
    std::optional<IconName> icon;
    QString label;
    QFont font;
    QColor colour;
};

// The group's natural width.
int buttonContentWidth(const ButtonContent &content);
// Paints the group centred in `area`, the label cut short with an ellipsis so
// that `padding` stays free on either side.
void paintButtonContent(QPainter &painter, const QRect &area, const ButtonContent &content, int padding);

} // namespace morva
