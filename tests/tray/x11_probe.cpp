/*
 * Answers questions about an X display by sending a request and waiting for its reply, so a result
 * describes the moment of the call and a caller has to poll for a change. The constructor connects
 * and keeps the root window; the searches for a main window, a pop-up or a tray icon start there
 * and are built from the small queries for children, name, class and size. A query whose reply
 * does not come, for instance because the window has just gone, gives an empty result instead of
 * an error.
 */
#include "x11_probe.h"

#include <cstdlib>
#include <cstring>

namespace morva::test {

namespace {

// Replies of xcb are malloc'ed and freed by the caller.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// Takes over a reply so that it is freed on every path. A null reply is fine too, as unique_ptr
// does not call its deleter for null.
template <typename Reply>
ReplyPtr<Reply> own(Reply *reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

} // namespace

X11Probe::X11Probe()
    : m_connection(xcb_connect(nullptr, nullptr))
{
    // xcb_connect gives back a connection object even when it fails, so the error state has to be
    // asked for. Without a connection there is no setup data to read, and the root stays 0.
    if (!isConnected())
        return;
    const xcb_setup_t *setup = xcb_get_setup(m_connection.get());
    m_root = xcb_setup_roots_iterator(setup).data->root;
}

bool X11Probe::isConnected() const
{
    return m_connection && xcb_connection_has_error(m_connection.get()) == 0;
}

xcb_window_t X11Probe::root() const
{
    return m_root;
}

std::vector<xcb_window_t> X11Probe::children(xcb_window_t window) const
{
    auto reply = own(xcb_query_tree_reply(m_connection.get(), xcb_query_tree(m_connection.get(), window), nullptr));
    if (!reply)
        return {};
    const xcb_window_t *first = xcb_query_tree_children(reply.get());
    // The array of children lies inside the reply, so it is copied before the reply is freed.
    return std::vector<xcb_window_t>(first, first + xcb_query_tree_children_length(reply.get()));
}

xcb_atom_t X11Probe::atom(const char *name) const
{
    // The 0 lets the server create an atom that does not exist yet, so XCB_ATOM_NONE only comes
    // back when the request fails.
    auto reply = own(xcb_intern_atom_reply(
        m_connection.get(), xcb_intern_atom(m_connection.get(), 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray X11Probe::property(xcb_window_t window, xcb_atom_t property) const
{
    // The length counts units of four bytes: 1024 of them read at most 4096 bytes, and a longer
    // property is cut off there. The first 0 keeps the property from being deleted.
    auto reply = own(xcb_get_property_reply(
        m_connection.get(),
        xcb_get_property(m_connection.get(), 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    if (!reply)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

QString X11Probe::name(xcb_window_t window) const
{
    return QString::fromUtf8(property(window, XCB_ATOM_WM_NAME));
}

QStringList X11Probe::windowClass(xcb_window_t window) const
{
    QStringList parts;
    // WM_CLASS holds two strings that each end in a null byte: "panel\0trayer\0" splits into
    // "panel", "trayer" and an empty rest, which is dropped.
    for (const QByteArray &part : property(window, XCB_ATOM_WM_CLASS).split('\0')) {
        if (!part.isEmpty())
            parts << QString::fromUtf8(part);
    }
    return parts;
}

// Viewable means that the window and all its ancestors are mapped; a mapped window inside a hidden
// one does not count.
bool X11Probe::isViewable(xcb_window_t window) const
{
    auto reply = own(xcb_get_window_attributes_reply(
        m_connection.get(), xcb_get_window_attributes(m_connection.get(), window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

QSize X11Probe::size(xcb_window_t window) const
{
    auto reply = own(xcb_get_geometry_reply(m_connection.get(), xcb_get_geometry(m_connection.get(), window), nullptr));
    return reply ? QSize(reply->width, reply->height) : QSize();
}

QByteArray X11Probe::pixels(xcb_window_t window) const
{
    // The X server refuses to read the image of a window that is not viewable.
    if (!isViewable(window))
        return {};
    const QSize extent = size(window);
    auto reply = own(xcb_get_image_reply(
        m_connection.get(),
        xcb_get_image(m_connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<uint16_t>(extent.width()),
                      static_cast<uint16_t>(extent.height()), ~0u),
        nullptr));
    if (!reply)
        return {};
    return QByteArray(reinterpret_cast<const char *>(xcb_get_image_data(reply.get())),
                      xcb_get_image_data_length(reply.get()));
}

void X11Probe::requestClose(xcb_window_t window) const
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    xcb_send_event(m_connection.get(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    // No reply is awaited here, so without the flush the message could stay in the output buffer.
    xcb_flush(m_connection.get());
}

// Looks at direct children of the root only, so a window that a window manager has put into a
// frame would not be found. The size tells the main window from others of the same name.
xcb_window_t X11Probe::topLevel(const QString &wanted, QSize wantedSize) const
{
    for (xcb_window_t window : children(m_root)) {
        if (name(window) == wanted && size(window) == wantedSize)
            return window;
    }
    return 0;
}

xcb_window_t X11Probe::shownPopUp(const QString &program, xcb_window_t except) const
{
    for (xcb_window_t window : children(m_root)) {
        // value(1) is the class part and is empty for a window without one, so such windows are
        // passed over.
        if (window != except && windowClass(window).value(1) == program && isViewable(window)
            && size(window).width() > 1)
            return window;
    }
    return 0;
}

xcb_window_t X11Probe::trayIcon(const QString &program) const
{
    for (xcb_window_t panel : children(m_root)) {
        if (windowClass(panel) != QStringList{QStringLiteral("panel"), QStringLiteral("trayer")})
            continue;
        // trayer wraps each embedded icon in a socket window of its own.
        std::vector<xcb_window_t> pending = children(panel);
        // Searches the panel's whole subtree, since the icon may sit at any depth below it.
        while (!pending.empty()) {
            const xcb_window_t window = pending.back();
            pending.pop_back();
            if (windowClass(window).value(1) == program)
                return window;
            for (xcb_window_t child : children(window))
                pending.push_back(child);
        }
    }
    return 0;
}

} // namespace morva::test
