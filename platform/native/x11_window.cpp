/*
 * Reads and changes window properties directly on the X server, over the connection Qt itself
 * holds. Where Qt has no such connection, the functions do nothing or answer false. Property names
 * first become atoms, each at the cost of a round trip; changes are then flushed, since xcb would
 * otherwise leave them in its buffer.
 */
#include "platform/native/x11_window.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace perfect {

namespace {

// Waits for the server's answer. The 0 in the request makes the server create an unknown name, so
// XCB_ATOM_NONE comes back only when the request fails. xcb allocates the reply and the caller
// frees it.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

xcb_connection_t* x11_connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

void clear_name(xcb_window_t id) {
    xcb_connection_t* connection = x11_connection();
    if (!connection)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom(connection, "_NET_WM_NAME"),
                        atom(connection, "UTF8_STRING"), 8, 0, nullptr);
    // The older property is emptied too, because window managers fall back on it. Zero elements in
    // replace mode leave the property in place with no text.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        0, nullptr);
    xcb_flush(connection);
}

} // namespace

bool window_manager_offers_minimise(QWidget& window) {
    xcb_connection_t* connection = x11_connection();
    if (!connection)
        return false;
    const xcb_atom_t minimise = atom(connection, "_NET_WM_ACTION_MINIMIZE");
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, xcb_window_t(window.winId()),
                                                atom(connection, "_NET_WM_ALLOWED_ACTIONS"),
                                                XCB_ATOM_ATOM, 0, 64),
                               nullptr),
        &std::free);
    // A window without the property still gets a reply, with format 0; a null reply means the
    // request failed.
    if (!reply || reply->format != 32)
        return false;
    const auto* actions = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes, hence the division; the request above reads at most 64 atoms.
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    return std::find(actions, actions + count, minimise) != actions + count;
}

void clear_window_name(QWidget& window) {
    clear_name(xcb_window_t(window.winId())); // Qt names a window once, as it creates it
}

void mark_modal(QWidget& window) {
    xcb_connection_t* connection = x11_connection();
    if (!connection)
        return;
    // Qt adds its own states to the property as it maps the window, and keeps what it finds.
    const xcb_atom_t modal = atom(connection, "_NET_WM_STATE_MODAL");
    // Appending keeps the states already in the list, which replacing would drop.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, xcb_window_t(window.winId()),
                        atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &modal);
    xcb_flush(connection);
}

} // namespace perfect
