/*
 * Draws label text itself instead of leaving it to QLabel, asking a stored colour function for the
 * pen at each paint. The tone functions build such colour functions; most look the theme up
 * through the widget being painted, so a repaint is enough to pick up new colours.
 */
#include "ui/controls/themed_label.h"

#include "ui/theme/theme_context.h"

#include <QPainter>

namespace morva {

ThemedLabel::ThemedLabel(TextRole fontRole, Colour colour, QWidget *parent)
    : QLabel(parent)
    , m_colour(std::move(colour))
{
    // The screens' roles keep their font in both themes; only colours follow a change.
    setFont(appTheme(parent)->font(fontRole));
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

ThemedLabel::ThemedLabel(TextRole role, Qt::Alignment alignment, QWidget *parent)
    : ThemedLabel(role, tone::ofRole(role), parent)
{
    // These three replace the one-line settings that the delegated constructor has just made; the
    // height is no longer fixed, since wrapped text grows taller as it narrows.
    setAlignment(alignment);
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ThemedLabel::setTextIfChanged(const QString &text)
{
    if (text != this->text())
        setText(text);
}

void ThemedLabel::setColour(Colour colour)
{
    m_colour = std::move(colour);
    update();
}

QSize ThemedLabel::minimumSizeHint() const
{
    if (wordWrap())
        return QLabel::minimumSizeHint();
    // Zero width lets a layout shrink the label below its text, and paintEvent then cuts the text
    // to the width left.
    return {0, sizeHint().height()};
}

void ThemedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_colour(this));
    const QRect area = contentsRect();
    if (wordWrap()) {
        painter.drawText(area, int(alignment()) | Qt::TextWordWrap, text());
        return;
    }
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    painter.drawText(area, int(alignment()) | Qt::TextSingleLine, shown);
}

namespace tone {

ThemedLabel::Colour primary()
{
    return [](const QWidget *widget) { return colors(widget).textPrimary; };
}

ThemedLabel::Colour secondary()
{
    return [](const QWidget *widget) { return colors(widget).textSecondary; };
}

ThemedLabel::Colour muted()
{
    return [](const QWidget *widget) { return colors(widget).textMuted; };
}

ThemedLabel::Colour fixed(const QColor &colour)
{
    // Captured by value, because the function outlives the reference passed in.
    return [colour](const QWidget *) { return colour; };
}

ThemedLabel::Colour ofRole(TextRole role)
{
    // Captures the role and not its colour, so each call reads the current theme.
    return [role](const QWidget *widget) { return appTheme(widget)->textStyle(role).colour; };
}

} // namespace tone

} // namespace morva
