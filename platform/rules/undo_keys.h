// What the edit controls' one level of undo (see OneLevelUndo) needs of their keys.
#pragma once

#include "platform/rules/one_level_undo.h"

#include <QtCore/qnamespace.h>

class QKeyEvent;

namespace perfect {

// Ctrl, Alt or Meta make a key a command, whatever text it carries (Ctrl+B types no "b").
bool is_command(Qt::KeyboardModifiers modifiers);

// Whether a key press types characters in (as a shortcut such as Ctrl+V does not, whatever
// text it carries), and so may continue the typing that makes one change.
bool types_characters(const QKeyEvent& event);

// What a key press does to the text, as far as runs of changes go: Typing for characters (and,
// where `multiLine`, Enter), Deleting for Backspace and Delete, Other for the rest.
EditKind edit_kind(const QKeyEvent& event, bool multiLine);

} // namespace perfect
