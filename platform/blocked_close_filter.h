// Close requests for the main form that Qt would drop. Qt hands a window system's request to
// close a window on only while no modal window blocks it, so closing the main window while an
// error box is up would be lost: the program would then run on after the box was answered and the
// runs were over. This filter notices such a request and asks the application to terminate, as
// closing does at any other time; the box stays up until it is answered.
#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>

class BlockedCloseFilter : public QAbstractNativeEventFilter {
public:
    // Only looks: every event goes on to Qt as before. Acts on X11's WM_DELETE_WINDOW.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // X11 atoms, looked up at the first client message that might need them.
    std::uint32_t wmProtocols_ = 0;
    std::uint32_t wmDeleteWindow_ = 0;
};
