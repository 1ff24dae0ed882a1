#pragma once

#include <QRect>

#include <optional>

namespace morva {

// The screen that holds the main window.
struct ScreenDetails {
    QRect frame;
    // The part of the frame not taken by panels and docks.
    QRect availableArea;
    double scaleFactor = 1.0;
};

class ScreenInfo {
public:
    virtual ~ScreenInfo() = default;
    // Nothing while the system reports no screen at all.
    virtual std::optional<ScreenDetails> currentScreen() const = 0;
};

} // namespace morva
