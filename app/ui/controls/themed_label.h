#pragma once

#include "ui/theme/app_theme.h"

#include <QColor>
#include <QLabel>

#include <functional>

namespace morva {

// A text whose colour is looked up in the theme each time it is painted, so
// it follows theme changes and their cross-fades without being told. One
// line cut with an ellipsis when too long, or wrapped at word boundaries when
// word wrap is on. Screen readers see an ordinary label.
class ThemedLabel : public QLabel {
    Q_OBJECT

public:
    using Colour = std::function<QColor(const QWidget *)>;

    // A text in the font of `fontRole` and a colour of its own.
    ThemedLabel(TextRole fontRole, Colour colour, QWidget *parent = nullptr);
    // A text in one of the theme's text styles, wrapped at word boundaries.
    explicit ThemedLabel(TextRole role, Qt::Alignment alignment = Qt::AlignCenter, QWidget *parent = nullptr);

    // Repaints only when something differs.
    void setTextIfChanged(const QString &text);
    void setColour(Colour colour);

    // On one line as narrow as nothing, so that a long text is cut instead of widening the row.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Colour m_colour;
};

// The colours texts are commonly set in.
namespace tone {
ThemedLabel::Colour primary();
ThemedLabel::Colour secondary();
ThemedLabel::Colour muted();
ThemedLabel::Colour fixed(const QColor &colour);
// The colour of a text style of the theme.
ThemedLabel::Colour ofRole(TextRole role);
} // namespace tone

} // namespace morva
