/*
 * Draws an alert as a bordered card with a red strip, a title and a message, and holds an icon and
 * a button as child widgets. geometryFor derives the whole layout from a width; resizing,
 * painting, the size hints and the rect getters go through it, so they agree. Its text heights
 * come from paragraph, which measures without a painter and draws with one, so both wrap lines the
 * same way.
 */
#include "ui/controls/alert_card.h"

#include "ui/controls/accessibility.h"
#include "ui/controls/diamond_icon.h"
#include "ui/controls/filled_button.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/theme_context.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace morva {

namespace {

const AlertCardMetrics &sizes()
{
    return controlMetrics().alertCard;
}

constexpr qreal kMessageLineHeight = 1.45;

QFont titleFont(const QWidget *widget)
{
    return appTheme(widget)->font(TextRole::AlertTitle);
}

QFont messageFont(const QWidget *widget)
{
    return appTheme(widget)->font(TextRole::BodyMedium);
}

// Lays out `text` centred in `width`, every line `lineFactor` × the font size
// high (the font's own line height when 0), the extra space shared above and
// below the glyphs as ascent and descent share the natural height. Paints it
// at `topLeft` when a painter is given; returns the height either way.
qreal paragraph(QPainter *painter, const QString &text, const QFont &font, qreal lineFactor, const QPointF &topLeft,
                qreal width)
{
    if (text.isEmpty() || width <= 0)
        return 0;
    const QFontMetricsF metrics(font);
    const qreal natural = metrics.ascent() + metrics.descent();
    // A factor needs a font sized in pixels: pixelSize() is -1 for one sized in points, which
    // would make the line height negative.
    const qreal lineHeight = lineFactor > 0 ? font.pixelSize() * lineFactor : metrics.height();
    // With ascent 15, descent 5 and a line height of 29, the extra 9 splits into 6.75 above and
    // 2.25 below. At factor 0 the line height equals the natural one and nothing is added.
    const qreal above = (lineHeight - natural) * metrics.ascent() / natural;

    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    // A word wider than the card breaks inside itself instead of running past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text this line takes, so it must be set before the next
        // createLine.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y + above));
        y += lineHeight;
    }
    layout.endLayout();
    if (painter != nullptr)
        layout.draw(painter, topLeft);
    return y;
}

int paragraphHeight(const QString &text, const QFont &font, qreal lineFactor, int width)
{
    // Rounded up, so that the whole-pixel rectangles never come out shorter than the text.
    return int(std::ceil(paragraph(nullptr, text, font, lineFactor, {}, width)));
}

} // namespace

AlertCard::AlertCard(const QString &title, const QString &message, const QString &buttonLabel, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_message(message)
{
    setAccessibleRole(this, QAccessible::AlertMessage);
    setAccessibleName(title);
    setAccessibleDescription(message);

    m_icon = new DiamondIcon(IconName::ErrorOutline, sizes().iconSize, this);
    m_icon->setFrameColor(accent::red);

    auto *button = new FilledButton(this);
    button->setLabel(buttonLabel);
    m_button = button;
    // Focus given to the card lands on its button.
    setFocusProxy(m_button);
}

AlertCard::Geometry AlertCard::geometryFor(int width) const
{
    Geometry geometry;
    const int contentLeft = 1 + sizes().paddingHorizontal;
    // The 2 is the one-pixel border on both sides; a card narrower than its padding gets width 0,
    // for which paragraph returns height 0.
    const int contentWidth = qMax(0, width - 2 - 2 * sizes().paddingHorizontal);

    // Runs from the top edge down, each block adding its height and the gap after it; the leading
    // 1 here and the trailing 1 below are the border.
    int y = 1 + sizes().stripHeight + sizes().paddingTop;
    geometry.icon = QRect((width - sizes().iconSize) / 2, y, sizes().iconSize, sizes().iconSize);
    y += sizes().iconSize + sizes().iconToTitle;

    const int titleHeight = paragraphHeight(m_title, titleFont(this), 0, contentWidth);
    geometry.title = QRect(contentLeft, y, contentWidth, titleHeight);
    y += titleHeight + sizes().titleToMessage;

    const int messageHeight = paragraphHeight(m_message, messageFont(this), kMessageLineHeight, contentWidth);
    geometry.message = QRect(contentLeft, y, contentWidth, messageHeight);
    y += messageHeight + sizes().messageToButton;

    geometry.button = QRect(contentLeft, y, contentWidth, sizes().buttonHeight);
    y += sizes().buttonHeight + sizes().paddingBottom + 1;
    geometry.height = y;
    return geometry;
}

int AlertCard::heightForWidth(int width) const
{
    return geometryFor(width).height;
}

QSize AlertCard::sizeHint() const
{
    return {sizes().maxWidth, heightForWidth(sizes().maxWidth)};
}

QRect AlertCard::titleRect() const
{
    return geometryFor(width()).title;
}

QRect AlertCard::messageRect() const
{
    return geometryFor(width()).message;
}

void AlertCard::resizeEvent(QResizeEvent *)
{
    const Geometry geometry = geometryFor(width());
    // Only moved: the icon got its size when it was built.
    m_icon->move(geometry.icon.topLeft());
    m_button->setGeometry(geometry.button);
}

void AlertCard::paintEvent(QPaintEvent *)
{
    const AppColors palette = colors(this);
    const Geometry geometry = geometryFor(width());

    QPainter painter(this);
    // The border is what remains of this fill once the surface covers all but the outermost pixel;
    // the strip then goes over the surface, inside the border.
    painter.fillRect(rect(), palette.border);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), palette.surface);
    painter.fillRect(QRect(1, 1, width() - 2, sizes().stripHeight), accent::red);

    painter.setPen(palette.textPrimary);
    paragraph(&painter, m_title, titleFont(this), 0, geometry.title.topLeft(), geometry.title.width());
    painter.setPen(palette.textSecondary);
    paragraph(&painter, m_message, messageFont(this), kMessageLineHeight, geometry.message.topLeft(),
              geometry.message.width());
}

// The card swallows clicks, so that only clicks beside it close the alert.
void AlertCard::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void AlertCard::mouseReleaseEvent(QMouseEvent *event)
{
    // An ignored release would go on to the parent widget, just as an ignored press does.
    event->accept();
}

} // namespace morva
