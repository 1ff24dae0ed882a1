#include "ui/animation/animation.h"

#include "ui/animation/animation_ticker.h"
#include "ui/animation/widget_activity.h"

#include <QWidget>

#include <algorithm>

namespace morva {

Animation::Animation(std::chrono::milliseconds duration, Repeat repeat, QWidget *owner,
                     AnimationTicker *ticker)
    : QObject(owner)
    , m_duration(std::max(duration, std::chrono::milliseconds(1)))
    , m_repeat(repeat)
    , m_ticker(ticker != nullptr ? ticker : &AnimationTicker::shared())
{
    if (owner != nullptr) {
        m_activity = new WidgetActivity(owner);
        m_activity->setParent(this);
        connect(m_activity, &WidgetActivity::activeChanged, this, &Animation::updateAttachment);
    }
}

Animation::~Animation()
{
    if (m_attached && m_ticker)
        m_ticker->detach(this);
}

void Animation::start()
{
    m_running = true;
    m_elapsedBefore = 0;
    if (m_ticker)
        m_stretchStart = m_ticker->now();
    if (m_value != 0.0) {
        m_value = 0.0;
        emit valueChanged(m_value);
    }
    updateAttachment();
}

void Animation::stop()
{
    m_running = false;
    updateAttachment();
}

bool Animation::isAdvancing() const
{
    return m_running && (m_activity == nullptr || m_activity->isActive());
}

qint64 Animation::elapsedAt(qint64 now) const
{
    return m_elapsedBefore + (m_attached ? std::max<qint64>(0, now - m_stretchStart) : 0);
}

void Animation::updateAttachment()
{
    if (!m_ticker)
        return;
    const bool advance = isAdvancing();
    if (advance == m_attached)
        return;
    const qint64 now = m_ticker->now();
    if (advance) {
        m_stretchStart = now;
        m_attached = true;
        m_ticker->attach(this);
        return;
    }
    m_elapsedBefore = elapsedAt(now);
    m_attached = false;
    m_ticker->detach(this);
}

void Animation::step(qint64 now)
{
    if (!m_attached)
        return;
    const qint64 elapsed = elapsedAt(now);
    const qint64 duration = m_duration.count();
    double value = 0.0;
    bool done = false;
    if (m_repeat == Repeat::Forever) {
        value = double(elapsed % duration) / double(duration);
    } else if (elapsed >= duration) {
        value = 1.0;
        done = true;
    } else {
        value = double(elapsed) / double(duration);
    }

    if (done) {
        m_running = false;
        updateAttachment();
    }
    if (value != m_value) {
        m_value = value;
        emit valueChanged(value);
    }
    if (done)
        emit finished();
}

} // namespace morva
