// An empty caption on X11. Qt never leaves a window's name empty there: it puts the
// application's name in its place. Where the caption is meant to be empty (the error box of an
// executable whose name starts with a full stop), the name is emptied on the window itself.
#pragma once

class QWidget;

// Creates `window`'s native window if it has none yet and empties its name (_NET_WM_NAME and
// WM_NAME). Does nothing where Qt does not draw through X11. Setting the window's title again
// writes a name again.
void clear_window_name(QWidget& window);
