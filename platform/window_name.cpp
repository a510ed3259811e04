/*
 * Replaces a widget's two X11 name properties with zero-length values over Qt's own connection,
 * and compiles to a no-op where Qt lacks xcb.
 */
#include "platform/window_name.h"

#include <QGuiApplication>
#include <QWidget>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// Blocks for one server round trip per call; a failed request gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // xcb allocates the reply with malloc and leaves it to the caller; free accepts null.
    std::free(reply);
    return found;
}

void clear(xcb_window_t id) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Null when Qt runs on another platform, such as Wayland, where `id` is no X11 window.
    if (!x11)
        return;
    xcb_connection_t* connection = x11->connection();
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom(connection, "_NET_WM_NAME"),
                        atom(connection, "UTF8_STRING"), 8, 0, nullptr);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        0, nullptr);
    // Requests sit in xcb's buffer until flushed, so the old name could linger.
    xcb_flush(connection);
}

} // namespace
#endif

void clear_window_name(QWidget& window) {
#if QT_CONFIG(xcb)
    clear(xcb_window_t(window.winId())); // Qt names a window once, as it creates it
#else
    Q_UNUSED(window);
#endif
}
