// What Qt does not say or ask about a window on X11: an empty name, whether the window manager
// offers to minimise it, and modality that is the window manager's alone.
#pragma once

class QWidget;

namespace perfect {

// Qt never leaves a window's name empty on X11: it puts the application's name in its place.
// Where the caption is meant to be empty (the error box of an executable whose name starts with
// a full stop), the name is emptied on the window itself.
// Creates `window`'s native window if it has none yet and empties its name (_NET_WM_NAME and
// WM_NAME). Does nothing where Qt does not draw through X11. Setting the window's title again
// writes a name again.
void clear_window_name(QWidget& window);

// Whether the window manager lists minimising among the actions it allows the window
// (_NET_WM_ALLOWED_ACTIONS), whatever the window's own hints ask. False where Qt does not draw
// through X11.
bool window_manager_offers_minimise(QWidget& window);

// Tells the window manager that `window` is modal to the window it is transient for
// (_NET_WM_STATE_MODAL), as Qt does only for a window that Qt itself makes modal: the window
// manager then keeps the keyboard away from the owner and on the box. Creates the native window
// if it has none yet; must come before the window is first shown. Does nothing where Qt does not
// draw through X11.
void mark_modal(QWidget& window);

} // namespace perfect
