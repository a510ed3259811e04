// Names shared by every class of the stand-in library. (How names are spelt: the README's
// naming rule.)
#pragma once

#include <QObject>

#include <functional>

namespace perfect {

// The old library's root class. Every form and control is one, and a handler's Sender is one.
using TObject = QObject;

// An event handler: called with the object whose event it is.
//   button->OnClick = std::bind_front(&TForm1::Button1Click, form);
using TNotifyEvent = std::function<void(TObject* Sender)>;

} // namespace perfect
