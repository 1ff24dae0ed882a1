#pragma once

#include "core/platform/screen_info.h"

#include <QPointer>

class QWidget;

namespace morva {

// The screen the main window stands on (the primary one before it is shown).
class QtScreenInfo final : public ScreenInfo {
public:
    explicit QtScreenInfo(QWidget *window);
    std::optional<ScreenDetails> currentScreen() const override;

private:
    QPointer<QWidget> m_window;
};

} // namespace morva
