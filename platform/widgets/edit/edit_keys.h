// The limit box's keys: one table of Qt's standard keys and the commands they give the line
// (LineControl), which both the key handling and the shortcut check read.
#pragma once

#include "platform/widgets/edit/line_control.h"

#include <optional>

class QKeyEvent;

namespace perfect {

// What the key asks of the line; none for a key the box leaves to the form (Enter, Escape, F2,
// Ctrl with a letter of no command of its own).
//   edit_key(Ctrl+Left) == EditKey{EditCommand::WordLeft}
std::optional<EditKey> edit_key(const QKeyEvent& event);

// Whether the box keeps the key from the window's shortcuts (its ShortcutOverride).
bool kept_from_shortcuts(const QKeyEvent& event);

} // namespace perfect
