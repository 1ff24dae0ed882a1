#pragma once

#include <QObject>
#include <QSize>
#include <QString>

class QWidget;

namespace morva {

// How the main window looks before it is first shown.
struct WindowOptions {
    QSize size;
    QSize minimumSize;
    QSize maximumSize;
    bool centre = true;
    QString title;
};

// The main window as the application library sees it. The host owns the
// window; this service shapes it, shows and hides it, and turns a click on its
// close button into closeRequested() while prevent-close is on.
class WindowManager : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~WindowManager() override = default;

    // Where the application library puts its root.
    virtual QWidget *contentHost() = 0;

    // Returns a maximised, minimised or full-screen window to its normal form
    // and applies `options`. Call before the window is first shown.
    virtual void prepare(const WindowOptions &options) = 0;

    virtual void setPreventClose(bool on) = 0;
    virtual bool isPreventClose() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void focus() = 0;
    virtual bool isVisible() const = 0;
    // Closes the window for good; the host ends once its last window is gone.
    virtual void destroy() = 0;

signals:
    // The user asked to close the window while prevent-close was on.
    void closeRequested();
};

} // namespace morva
