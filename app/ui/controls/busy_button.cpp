/*
 * Swaps a push button's label for a spinner while it is busy. setBusy() starts or stops an endless
 * animation, whose value changes request repaints; paintEvent() then works out the arc from the
 * animation's value at that moment. When not busy, painting is left entirely to QPushButton.
 */
#include "ui/controls/busy_button.h"

#include "ui/animation/animation.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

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

BusyButton::BusyButton(QWidget *parent, AnimationTicker *ticker)
    : QPushButton(parent)
    , m_spin(new Animation(kCycle, Animation::Repeat::Forever, this, ticker))
{
    setCursor(Qt::PointingHandCursor);
    connect(m_spin, &Animation::valueChanged, this, [this] { update(); });
}

void BusyButton::setLabel(const QString &label)
{
    setText(label);
    setAccessibleName(label);
}

void BusyButton::setBusy(bool busy)
{
    // Repeating the current state must not start the spinner again. Being busy leaves the enabled
    // state alone, so a caller that wants no clicks has to disable the button itself.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        m_spin->start();
    else
        m_spin->stop();
    update();
}

void BusyButton::paintEvent(QPaintEvent *event)
{
    if (!m_busy) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Clears the text in this local option, not in the button, so the style draws the button
    // without its label while text() keeps it.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    const double v = m_spin->value();
    // The cosine eases the length from 20° at v = 0 through 145° at 0.25 to 270° at 0.5, and back
    // to 20° at 1, so the length doesn't jump when the cycle repeats.
    const double sweep = kShortestArc + (kLongestArc - kShortestArc) * (0.5 - 0.5 * std::cos(2 * M_PI * v));
    const double start = 360.0 * v * 1.5;
    // A pen straddles its path, so the box shrinks by half a stroke on each side: 22 − 2 × 1.25 =
    // 19.5, and the outer edge of the arc spans 22.
    const double inset = kSpinnerStroke / 2;
    const QRectF box(width() / 2.0 - kSpinnerSize / 2.0 + inset, height() / 2.0 - kSpinnerSize / 2.0 + inset,
                     kSpinnerSize - 2 * inset, kSpinnerSize - 2 * inset);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::white, kSpinnerStroke);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    // Qt counts angles counter-clockwise in sixteenths of a degree; negative turns clockwise.
    painter.drawArc(box, int(-start * 16), int(-sweep * 16));
}

} // namespace morva
