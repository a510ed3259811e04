// What assistive technology may do with the controls of a window while a box is up over it:
// nothing (see input_held), as with the controls of a disabled window. The button and the limit
// box refuse its presses, edits, caret and selection moves and focus requests meanwhile; what it
// reads of them is as always.
#pragma once

namespace perfect {

// Has Qt give every TButton and TEdit an accessible interface that refuses while its window's
// input is held; calls after the first do nothing. Must come before the first TEdit is made.
void install_control_accessibles();

} // namespace perfect
