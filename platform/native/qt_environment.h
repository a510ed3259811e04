// What Qt is told through its environment before it starts, about the window systems it may meet.
#pragma once

namespace perfect {

// Where the user has not chosen otherwise: X is preferred to Wayland where both are there, Qt's
// device-pixel scaling is off (the layout scales itself for the screen's density) and X11
// shared-memory images are off (so that a paint never waits for the server).
void set_qt_environment();

} // namespace perfect
