// What the edit controls' one level of undo (see OneLevelUndo) needs of their keys and menus.
#pragma once

#include <functional>

class QKeyEvent;
class QMenu;

// Whether a key press types characters in (as a shortcut such as Ctrl+V does not, whatever
// text it carries), and so may continue the typing that makes one change.
bool types_characters(const QKeyEvent& event);

// A control's standard context menu offers the one level: its Undo item calls `undo` too
// (Qt's own undo, with no history left, does nothing) and is enabled by `canUndo`; its Redo
// item goes, since a second undo redoes.
void offer_one_level_undo(QMenu* menu, bool canUndo, const std::function<void()>& undo);
