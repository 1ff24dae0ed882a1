/*
 * Reads the geometry and pixel ratio afresh on each call, falling back to the primary screen once
 * the window has been deleted.
 */
#include "platform/qt/qt_screen_info.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace morva {

QtScreenInfo::QtScreenInfo(QWidget *window) : m_window(window) { }

std::optional<ScreenDetails> QtScreenInfo::currentScreen() const
{
    const QScreen *screen = m_window && m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    // Qt has no primary screen while no display is connected.
    if (screen == nullptr)
        return std::nullopt;
    return ScreenDetails{screen->geometry(), screen->availableGeometry(), screen->devicePixelRatio()};
}

} // namespace morva
