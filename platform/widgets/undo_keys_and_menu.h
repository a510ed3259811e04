// What the edit controls' one level of undo (see OneLevelUndo) needs of their keys and menus.
#pragma once

#include "platform/rules/one_level_undo.h"

#include <functional>

class QKeyEvent;
class QMenu;

// Whether a key press types characters in (as a shortcut such as Ctrl+V does not, whatever
// text it carries), and so may continue the typing that makes one change.
bool types_characters(const QKeyEvent& event);

// What a key press does to the text, as far as runs of changes go: Typing for characters (and,
// where `multiLine`, Enter), Deleting for Backspace and Delete, Other for the rest.
EditKind edit_kind(const QKeyEvent& event, bool multiLine);

// A control's standard context menu offers the one level: its Undo entry calls `undo` instead
// of Qt's own and is enabled by `canUndo`; its Redo entry goes, since a second undo redoes.
void offer_one_level_undo(QMenu* menu, bool canUndo, const std::function<void()>& undo);
