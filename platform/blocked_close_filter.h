// Close requests for the main form that Qt would drop. Qt hands a window system's request to
// close a window on only while no modal window blocks it, so closing the main window while an
// error box is up would be lost: the program would then run on after the box was answered and the
// runs were over. This filter notices such a request and asks the application to terminate, as
// closing does at any other time; the box stays up until it is answered.
#pragma once

#include <memory>

class BlockedCloseFilter {
public:
    // Watches from construction to destruction. It only looks: every event goes on to Qt as
    // before. It sees every platform's requests where Qt takes them in: an X11 window manager's
    // WM_DELETE_WINDOW, a Wayland compositor's close, and the close button that Qt draws itself on
    // Wayland.
    BlockedCloseFilter();
    ~BlockedCloseFilter();
    BlockedCloseFilter(const BlockedCloseFilter&) = delete;
    BlockedCloseFilter& operator=(const BlockedCloseFilter&) = delete;

private:
    class Handler;
    std::unique_ptr<Handler> handler_;
};
