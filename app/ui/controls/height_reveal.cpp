/*
 * Animates the height that a layout gives to the held widget. setOpen starts the motion, each
 * animation value calls updateGeometry, and the layout then asks heightForWidth, which scales the
 * full height by openness. When the motion finishes, settle hides a closed widget and places the
 * content once more.
 */
#include "ui/controls/height_reveal.h"

#include "ui/animation/animation.h"
#include "ui/animation/interval.h"

#include <cmath>

namespace morva {

namespace {

const QEasingCurve &curve()
{
    static const QEasingCurve easeOut = curves::easeOut();
    return easeOut;
}

} // namespace

HeightReveal::HeightReveal(QWidget *content, int gap, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_gap(gap)
    , m_motion(new Animation(kDuration, Animation::Repeat::Once, this))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_content->setParent(this);
    m_content->show();
    hide();

    connect(m_motion, &Animation::valueChanged, this, [this] {
        updateGeometry();
        placeContent();
    });
    connect(m_motion, &Animation::finished, this, &HeightReveal::settle);
}

double HeightReveal::openness() const
{
    const double target = m_open ? 1.0 : 0.0;
    if (!m_motion->isRunning())
        return target;
    return m_from + (target - m_from) * curve().valueForProgress(m_motion->value());
}

void HeightReveal::setOpen(bool open)
{
    if (open == m_open)
        return;
    // Read before m_open changes, while openness still follows the old target: reversing at 0.4
    // open starts from 0.4 instead of jumping.
    m_from = openness();
    m_open = open;
    if (open)
        show();
    m_motion->start();
    updateGeometry();
}

void HeightReveal::settle()
{
    // Hidden only now, since hiding when setOpen is called would cut off the closing motion.
    if (!m_open)
        hide();
    updateGeometry();
    placeContent();
}

int HeightReveal::heightForWidth(int width) const
{
    const int full = m_content->heightForWidth(width);
    // A negative heightForWidth means the content has none, so its size hint counts. Content of 80
    // px with a gap of 12 is 46 px high at openness 0.5.
    const int height = (full >= 0 ? full : m_content->sizeHint().height()) + m_gap;
    return int(std::lround(openness() * height));
}

QSize HeightReveal::sizeHint() const
{
    const QSize content = m_content->sizeHint();
    return {content.width(), heightForWidth(content.width())};
}

QSize HeightReveal::minimumSizeHint() const
{
    return {0, 0};
}

void HeightReveal::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

void HeightReveal::placeContent()
{
    // The content keeps its whole height and is uncovered from the top.
    const int full = m_content->heightForWidth(width());
    m_content->setGeometry(0, 0, width(), full >= 0 ? full : m_content->sizeHint().height());
}

} // namespace morva
