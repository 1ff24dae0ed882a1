#include "ui/controls/keyboard_focus.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace morva {

namespace {

// Qt marks a window when the keyboard moves focus in it and never unmarks
// it; a press of a mouse button does here.
class MousePressWatcher final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
            QWidget *window = static_cast<QWidget *>(watched)->window();
            if (window->testAttribute(Qt::WA_KeyboardFocusChange)) {
                window->setAttribute(Qt::WA_KeyboardFocusChange, false);
                if (QWidget *focus = window->focusWidget())
                    focus->update();
            }
        }
        return false;
    }
};

void installMousePressWatcher()
{
    // Only widget applications have windows to watch.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr)
        return;
    qApp->installEventFilter(new MousePressWatcher(qApp));
}

// Installed once, when the application object is made.
Q_COREAPP_STARTUP_FUNCTION(installMousePressWatcher)

} // namespace

bool focusCameFromKeyboard(const QWidget *widget, Qt::FocusReason reason)
{
    const bool keyboardReason
        = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    return keyboardReason && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

} // namespace morva
