#include "ui/controls/filled_button.h"

#include "ui/animation/animation.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/control_metrics.h"
#include "ui/theme/theme_context.h"

#include <QFontMetrics>
#include <QPainter>

#include <chrono>
#include <cmath>

namespace morva {

namespace {

// One cycle of the spinner: the arc turns once and its length swells and
// shrinks once.
constexpr std::chrono::milliseconds kCycle{1333};
constexpr double kShortestArc = 20.0;
constexpr double kLongestArc = 270.0;

} // namespace

FilledButton::FilledButton(QWidget *parent)
    : PressableButton(parent)
    , m_spin(new Animation(kCycle, Animation::Repeat::Forever, this))
{
    connect(m_spin, &Animation::valueChanged, this, [this] { update(); });
}

void FilledButton::setLabel(const QString &label)
{
    setText(label);
    setAccessibleName(label);
    updateGeometry();
    update();
}

void FilledButton::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        m_spin->start();
    else
        m_spin->stop();
    update();
}

QSize FilledButton::sizeHint() const
{
    const ButtonStyle &style = appTheme(this)->components().filledButton;
    const QFontMetrics metrics(style.label);
    return {metrics.horizontalAdvance(text()) + style.padding.left() + style.padding.right(),
            metrics.height() + style.padding.top() + style.padding.bottom()};
}

void FilledButton::paintContent(QPainter &painter, const QRect &)
{
    const ButtonStyle &style = appTheme(this)->components().filledButton;
    const bool enabled = isEnabled();
    const QColor foreground = enabled ? style.foreground : style.disabledForeground;
    painter.fillRect(rect(), enabled ? style.background : style.disabledBackground);
    painter.fillRect(rect(), replaceAlpha(foreground, stateLayerOpacity()));
    if (m_busy) {
        paintSpinner(painter, foreground);
        return;
    }
    painter.setFont(style.label);
    painter.setPen(foreground);
    const int inset = controlMetrics().filledButton.labelInset;
    const QRect inner = rect().adjusted(inset, 0, -inset, 0);
    painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, inner.width()));
}

void FilledButton::paintSpinner(QPainter &painter, const QColor &colour) const
{
    const double v = m_spin->value();
    const double sweep = kShortestArc + (kLongestArc - kShortestArc) * (0.5 - 0.5 * std::cos(2 * M_PI * v));
    const double start = 360.0 * v * 1.5;
    const FilledButtonMetrics &metrics = controlMetrics().filledButton;
    const double size = metrics.spinnerSize;
    const double inset = metrics.spinnerStroke / 2;
    const QRectF box(width() / 2.0 - size / 2.0 + inset, height() / 2.0 - size / 2.0 + inset, size - 2 * inset,
                     size - 2 * inset);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, metrics.spinnerStroke);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    // Qt counts angles counter-clockwise in sixteenths of a degree; negative turns clockwise.
    painter.drawArc(box, int(-start * 16), int(-sweep * 16));
}

} // namespace morva
