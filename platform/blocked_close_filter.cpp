#include "platform/blocked_close_filter.h"

#include "platform/application.h"

#include <QGuiApplication>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// The main form, when a modal window (an error box) blocks it.
const QWidget* blocked_main_form() {
    const QWidget* form = Application ? Application->MainForm() : nullptr;
    const QWindow* modal = QGuiApplication::modalWindow();
    return form && modal && modal != form->windowHandle() ? form : nullptr;
}

std::uint32_t atom(const char* name) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return XCB_ATOM_NONE;
    xcb_connection_t* connection = x11->connection();
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

} // namespace
#endif

bool BlockedCloseFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
#if QT_CONFIG(xcb)
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* request = static_cast<const xcb_client_message_event_t*>(message);
    const QWidget* form = blocked_main_form();
    if (!form || request->format != 32 || request->window != form->internalWinId())
        return false;
    if (!wmProtocols_) {
        wmProtocols_ = atom("WM_PROTOCOLS");
        wmDeleteWindow_ = atom("WM_DELETE_WINDOW");
    }
    if (request->type == wmProtocols_ && request->data.data32[0] == wmDeleteWindow_)
        Application->Terminate();
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false;
}
