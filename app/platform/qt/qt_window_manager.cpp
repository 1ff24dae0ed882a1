/*
 * Drives a window it does not create, through a guarded pointer that turns null when the window is
 * deleted; later calls then do nothing. An event filter installed at construction turns a close
 * into a signal while closing is prevented, and destroy() lifts that block first.
 */
#include "platform/qt/qt_window_manager.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace morva {

QtWindowManager::QtWindowManager(QWidget *window, QObject *parent) : WindowManager(parent), m_window(window)
{
    // Needs a live window: this is the one use of the pointer without a check.
    m_window->installEventFilter(this);
}

void QtWindowManager::prepare(const WindowOptions &options)
{
    if (!m_window)
        return;
    if (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        m_window->setWindowState(Qt::WindowNoState);
    // The limits come before resize(), which Qt bounds by them.
    m_window->setMinimumSize(options.minimumSize);
    m_window->setMaximumSize(options.maximumSize);
    m_window->resize(options.size);
    m_window->setWindowTitle(options.title);
    if (options.centre) {
        const QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame(QPoint(), options.size);
            // A 400x600 window on a free area of 1920x1040 at the origin lands at 760,220; title
            // bar and borders are not counted.
            frame.moveCenter(screen->availableGeometry().center());
            m_window->move(frame.topLeft());
        }
    }
}

void QtWindowManager::show()
{
    if (m_window)
        m_window->show();
}

void QtWindowManager::hide()
{
    if (m_window)
        m_window->hide();
}

void QtWindowManager::focus()
{
    if (!m_window)
        return;
    m_window->raise();
    m_window->activateWindow();
}

bool QtWindowManager::isVisible() const
{
    return m_window && m_window->isVisible();
}

void QtWindowManager::destroy()
{
    if (!m_window)
        return;
    // Cleared first, or the filter would swallow the close below and emit closeRequested()
    // instead.
    m_preventClose = false;
    m_window->close();
    m_window->deleteLater();
}

bool QtWindowManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close && m_preventClose) {
        // Both steps are needed: ignoring makes QWidget::close() leave the window open, and
        // returning true keeps the event from the window's own handler.
        event->ignore();
        emit closeRequested();
        return true;
    }
    return WindowManager::eventFilter(watched, event);
}

} // namespace morva
