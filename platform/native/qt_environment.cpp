#include "platform/native/qt_environment.h"

#include <QByteArray>
#include <QtGlobal>

namespace perfect {

void set_qt_environment() {
    // On a Wayland desktop with an X server beside it (XWayland), the window goes to X unless the
    // user chose: there it can place itself where its layout says, and close requests reach it
    // the same way in every state. Wayland stays the fallback should X refuse the connection.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // A run repaints the progress label after every candidate. With the window's pixels shared
    // with the X server (MIT-SHM), Qt makes a round trip to the server before it paints the same
    // pixels again, to be sure the server has read them: a wait per candidate, most of its cost.
    // Written to the server's socket instead, the label's few pixels need no wait.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}

} // namespace perfect
