#pragma once

#ifdef __APPLE__

#include "core/platform/system_appearance.h"

namespace morva {

// The Mac's appearance: dark or light from the user's interface style, reduced
// motion from the accessibility display options; both followed through their
// change notifications.
class MacSystemAppearance final : public SystemAppearance {
    Q_OBJECT

public:
    explicit MacSystemAppearance(QObject *parent = nullptr);
    ~MacSystemAppearance() override;

    ColorScheme colorScheme() const override { return m_scheme; }
    bool reducedMotion() const override { return m_reducedMotion; }

private:
    void refresh();

    ColorScheme m_scheme = ColorScheme::NoPreference;
    bool m_reducedMotion = false;
    // Notification observers (Objective-C objects), removed on destruction.
    void *m_styleObserver = nullptr;
    void *m_motionObserver = nullptr;
};

} // namespace morva

#endif
