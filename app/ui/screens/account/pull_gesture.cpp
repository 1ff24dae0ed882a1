/*
 * Adds up upward scrolling at the top of a list until it counts as a pull, telling the caller
 * after each event whether to pass it on, show the pull, let go or trigger. The distance pulled is
 * the state carried between events.
 */
#include "ui/screens/account/pull_gesture.h"

#include <algorithm>

namespace morva {

PullGesture::Outcome PullGesture::feed(double deltaY, bool atTop, Qt::ScrollPhase phase)
{
    switch (phase) {
    case Qt::ScrollBegin: m_distance = 0; return Outcome::passOn;
    case Qt::ScrollEnd:
        if (m_distance <= 0)
            return Outcome::passOn;
        m_distance = 0;
        return Outcome::released;
    case Qt::ScrollMomentum:
        // A flick's coasting ends at the top; only fingers pull.
        return m_distance > 0 ? Outcome::pulling : Outcome::passOn;
    case Qt::NoScrollPhase:
    case Qt::ScrollUpdate: break;
    }

    if (deltaY > 0 && atTop) {
        m_distance += deltaY;
        if (m_distance < kTriggerDistance)
            return Outcome::pulling;
        // Reset at once, so the ScrollEnd that follows a trigger is passed on and not reported as
        // a release.
        m_distance = 0;
        return Outcome::triggered;
    }
    if (deltaY < 0 && m_distance > 0) {
        // Scrolling back shrinks the pull: 30 pulled and -50 fed stops at 0 and releases.
        m_distance = std::max(0.0, m_distance + deltaY);
        return m_distance > 0 ? Outcome::pulling : Outcome::released;
    }
    if (m_distance > 0 && !atTop) {
        m_distance = 0;
        return Outcome::released;
    }
    return m_distance > 0 ? Outcome::pulling : Outcome::passOn;
}

double PullGesture::progress() const
{
    return std::clamp(m_distance / kTriggerDistance, 0.0, 1.0);
}

} // namespace morva
