#pragma once

// Reads and pokes the X display the way a window manager or a person would:
// which windows exist and are shown, what a window shows, and a click on a
// window's close button (WM_DELETE_WINDOW). For the GUI tests under Xvfb.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

#include <xcb/xcb.h>

#include <memory>
#include <vector>

namespace morva::test {

class X11Probe {
public:
    X11Probe();  // connects to $DISPLAY
    bool isConnected() const;

    std::vector<xcb_window_t> children(xcb_window_t window) const;
    xcb_window_t root() const;
    QString name(xcb_window_t window) const;          // WM_NAME
    QStringList windowClass(xcb_window_t window) const;  // WM_CLASS: instance, class
    bool isViewable(xcb_window_t window) const;
    QSize size(xcb_window_t window) const;
    // The window's pixels as the screen shows them; empty when it is not shown.
    QByteArray pixels(xcb_window_t window) const;
    // What a window manager sends when the user clicks the close button.
    void requestClose(xcb_window_t window) const;

    // The top-level window named `name` of the given size; 0 when there is none.
    xcb_window_t topLevel(const QString &name, QSize size) const;
    // A shown top-level window of `program` other than `except`: a pop-up menu.
    xcb_window_t shownPopUp(const QString &program, xcb_window_t except) const;
    // The icon window `program` embedded in trayer's panel; 0 when there is none.
    xcb_window_t trayIcon(const QString &program) const;

private:
    xcb_atom_t atom(const char *name) const;
    QByteArray property(xcb_window_t window, xcb_atom_t property) const;

    struct Disconnect {
        void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
    };
    std::unique_ptr<xcb_connection_t, Disconnect> m_connection;
    xcb_window_t m_root = 0;
};

} // namespace morva::test
