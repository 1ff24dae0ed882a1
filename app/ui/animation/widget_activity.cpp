#include "ui/animation/widget_activity.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace morva {

WidgetActivity::WidgetActivity(QWidget *widget) : QObject(widget), m_widget(widget)
{
    widget->installEventFilter(this);
    followWindow();
    m_active = computeActive();
}

bool WidgetActivity::eventFilter(QObject *watched, QEvent *event)
{
    // The window system unmapping the window (another program hid it) only
    // takes its exposure away; its visibility stays as it was.
    if (watched == m_handle && event->type() == QEvent::Expose) {
        m_handleExposed = m_handleExposed || m_handle->isExposed();
        refresh();
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
    case QEvent::WindowStateChange:
        // The window, or its native handle, may be new after any of these.
        if (watched == m_widget || watched == m_window)
            followWindow();
        refresh();
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

bool WidgetActivity::computeActive() const
{
    if (!m_widget || !m_widget->isVisible())
        return false;
    const QWidget *window = m_widget->window();
    if (window->isMinimized())
        return false;
    const QWindow *handle = window->windowHandle();
    if (handle == nullptr)
        return false;
    const QWindow::Visibility visibility = handle->visibility();
    if (visibility == QWindow::Hidden || visibility == QWindow::Minimized)
        return false;
    // A shown window counts as seen until its first exposure (it is about to be
    // drawn); after that, losing the exposure means the window system hid it.
    return !m_handleExposed || handle->isExposed();
}

void WidgetActivity::followWindow()
{
    if (!m_widget)
        return;
    QWidget *window = m_widget->window();
    if (window != m_window) {
        if (m_window && m_window != m_widget)
            m_window->removeEventFilter(this);
        m_window = window;
        if (m_window != m_widget)
            m_window->installEventFilter(this);
    }
    QWindow *handle = window->windowHandle();
    if (handle == m_handle)
        return;
    disconnect(m_handleConnection);
    if (m_handle)
        m_handle->removeEventFilter(this);
    m_handle = handle;
    m_handleExposed = m_handle && m_handle->isExposed();
    if (m_handle) {
        m_handleConnection = connect(m_handle, &QWindow::visibilityChanged, this, &WidgetActivity::refresh);
        m_handle->installEventFilter(this);
    }
}

void WidgetActivity::refresh()
{
    const bool active = computeActive();
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged(active);
}

} // namespace morva
