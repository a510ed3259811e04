#include "platform/blocked_close_filter.h"

#include "platform/application.h"

#include <QWindow>
#include <private/qwindow_p.h>
#include <qpa/qwindowsysteminterface_p.h>

// Every event a platform plugin hands to Qt passes through here before Qt acts on it. Qt has no
// public hook for this: a close request that Qt drops makes no event of its own, and on Wayland
// there is no native event to filter either.
class BlockedCloseFilter::Handler : public QWindowSystemEventHandler {
public:
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override {
        if (event->type == QWindowSystemInterfacePrivate::Close &&
            dropped(static_cast<QWindowSystemInterfacePrivate::CloseEvent*>(event)->window))
            Application->Terminate();
        return QWindowSystemEventHandler::sendEvent(event);
    }

private:
    // Qt's own rule for dropping a close request: the window is blocked by a modal one, and the
    // request does not come from QWindow::close (which Qt lets through, to closeEvent).
    static bool dropped(const QWindow* window) {
        const QWidget* form = Application ? Application->MainForm() : nullptr;
        if (!window || !form || window != form->windowHandle())
            return false;
        const QWindowPrivate* state = qt_window_private(const_cast<QWindow*>(window));
        return state->blockedByModalWindow && !state->inClose;
    }
};

BlockedCloseFilter::BlockedCloseFilter() : handler_(std::make_unique<Handler>()) {
    QWindowSystemInterfacePrivate::installWindowSystemEventHandler(handler_.get());
}

BlockedCloseFilter::~BlockedCloseFilter() {
    QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(handler_.get());
}
