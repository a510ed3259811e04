// A box modal to its owner window, as the system's message box is: while the box is up the owner
// takes no input, yet the window manager's or compositor's request to close the owner still
// reaches it, so that closing while the box is up is not lost.
//
// Qt's own modality cannot give both: a window it blocks never sees a request to close it (Qt
// drops the request), and closing the main window while an error box was up would leave the
// program running on after the box was answered and the runs were over. So the box is modal
// only for the window system (which keeps it above its owner and hands it the owner's focus),
// and its owner's input is held back here.
#pragma once

class QDialog;
class QWidget;

namespace perfect {

// Shows `box`, gives it the keyboard, and handles events until it is answered. Meanwhile its
// parent's window takes no keyboard, mouse, wheel, touch, tablet, input-method or drag-and-drop
// input and no shortcut, but is painted, and still gets every other event, close requests among
// them. A box answered while it had the keyboard hands it back to that window.
//   QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, owner);
//   exec_window_modal(box);
void exec_window_modal(QDialog& box);

// Whether a box shown by exec_window_modal is up over `window`: the window then takes no input,
// and its controls do nothing that assistive technology asks of them either (press, edit, move
// the caret, take the focus), as in a disabled window. They are drawn as before.
bool input_held(const QWidget* window);

} // namespace perfect
