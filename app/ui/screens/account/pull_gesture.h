#pragma once

#include <Qt>

namespace morva {

// The pull-to-refresh gesture made with a mouse wheel or a touchpad: scrolling
// towards the top while the list already stands at its top pulls; a pull of
// kTriggerDistance starts a refresh. Touchpad momentum never pulls, the end
// of a touchpad gesture lets a short pull go, and scrolling back shortens it.
class PullGesture {
public:
    static constexpr double kTriggerDistance = 80;
    // A wheel's notch (120 eighths of a degree) counts as this many pixels, so
    // two notches past the top start a refresh.
    static constexpr double kPixelsPerNotch = 48;

    enum class Outcome {
        passOn,    // not part of a pull: the list scrolls as usual
        pulling,   // the pull goes on (longer, shorter or held)
        released,  // a pull ended short of the trigger
        triggered, // the pull reached the trigger: refresh now
    };

    // One scroll step of `deltaY` pixels, positive towards the top.
    Outcome feed(double deltaY, bool atTop, Qt::ScrollPhase phase);
    // Lets a short pull go (the wheel stood still for a while).
    void cancel() { m_distance = 0; }

    double distance() const { return m_distance; }
    // The pull as a part of the trigger distance, 0 to 1.
    double progress() const;
    bool isPulling() const { return m_distance > 0; }

private:
    double m_distance = 0;
};

} // namespace morva
