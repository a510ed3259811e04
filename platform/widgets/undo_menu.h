// What the edit controls' one level of undo (see OneLevelUndo) needs of their context menus.
#pragma once

#include <functional>

class QMenu;

namespace perfect {

// A control's standard context menu offers the one level: its Undo entry calls `undo` instead
// of Qt's own and is enabled by `canUndo`; its Redo entry goes, since a second undo redoes.
void offer_one_level_undo(QMenu* menu, bool canUndo, const std::function<void()>& undo);

} // namespace perfect
