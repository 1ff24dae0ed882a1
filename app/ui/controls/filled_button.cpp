/*
 * Paints the theme's filled button in layers: the fill, a state tint, then either the label group
 * or a spinner. Colours and metrics are read from the theme at each use, so none are cached here.
 * setBusy() runs the animation whose value changes request repaints, and paintSpinner() turns its
 * current value into an arc.
 */
#include "ui/controls/filled_button.h"

#include "ui/animation/animation.h"
#include "ui/controls/button_content.h"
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

FilledButton::FilledButton(QWidget *parent, Tone tone)
    : PressableButton(parent)
    , m_spin(new Animation(kCycle, Animation::Repeat::Forever, this))
    , m_tone(tone)
{
    connect(m_spin, &Animation::valueChanged, this, [this] { update(); });
}

void FilledButton::setBusy(bool busy)
{
    // A repeated call must not start the spinner again. The enabled state isn't touched, so
    // blocking clicks while busy is up to the caller.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        m_spin->start();
    else
        m_spin->stop();
    update();
}

void FilledButton::setIcon(std::optional<IconName> icon)
{
    m_icon = icon;
    // The icon and its gap count towards sizeHint(), so layouts have to ask for it again.
    updateGeometry();
    update();
}

QColor FilledButton::foreground() const
{
    const ButtonStyle &style = appTheme(this)->components().filledButton;
    // Disabled wins over the tone: a disabled danger button looks like any other disabled one.
    // background() decides in the same order, which keeps the two colours a matching pair.
    if (!isEnabled())
        return style.disabledForeground;
    return m_tone == Tone::danger ? accent::onAccent : style.foreground;
}

QColor FilledButton::background() const
{
    const ButtonStyle &style = appTheme(this)->components().filledButton;
    if (!isEnabled())
        return style.disabledBackground;
    return m_tone == Tone::danger ? accent::red : style.background;
}

QSize FilledButton::sizeHint() const
{
    const ButtonStyle &style = appTheme(this)->components().filledButton;
    // The colour stays empty because it has no effect on the width. Busy isn't considered either,
    // so the button keeps its size when the spinner replaces the label: a group of 100 with
    // paddings of 24 gives 148 in both states.
    const int content = buttonContentWidth(ButtonContent{m_icon, text(), style.label, {}});
    return {content + style.padding.left() + style.padding.right(),
            QFontMetrics(style.label).height() + style.padding.top() + style.padding.bottom()};
}

void FilledButton::paintContent(QPainter &painter, const QRect &)
{
    const QColor fg = foreground();
    painter.fillRect(rect(), background());
    // The state tint uses the label's colour and lies over the fill but under the content, so it
    // doesn't veil the label or the spinner.
    painter.fillRect(rect(), replaceAlpha(fg, stateLayerOpacity()));
    if (m_busy) {
        paintSpinner(painter, fg);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const ButtonStyle &style = appTheme(this)->components().filledButton;
    // Here labelInset limits the label, not the style's padding that sizeHint() adds; a button
    // squeezed below its hint shortens the label by this inset.
    paintButtonContent(painter, rect(), ButtonContent{m_icon, text(), style.label, fg},
                       controlMetrics().filledButton.labelInset);
}

void FilledButton::paintSpinner(QPainter &painter, const QColor &colour) const
{
    const double v = m_spin->value();
    // Length over one cycle: 20° at v = 0, 145° at 0.25, 270° at 0.5 and 20° again at 1, so it is
    // continuous where the cycle repeats.
    const double sweep = kShortestArc + (kLongestArc - kShortestArc) * (0.5 - 0.5 * std::cos(2 * M_PI * v));
    const double start = 360.0 * v * 1.5;
    const FilledButtonMetrics &metrics = controlMetrics().filledButton;
    const double size = metrics.spinnerSize;
    // Half the stroke falls outside the path. With size 22 and stroke 2.5 the path box is 19.5,
    // and the drawn ring measures 22 across.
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
