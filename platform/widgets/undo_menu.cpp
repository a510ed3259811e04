#include "platform/widgets/undo_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace perfect {

namespace {

// The entry of a control's standard context menu that does what `key` does, found by the
// shortcut it shows (Qt 6.4 names none of them); null if there is none.
QAction* standard_entry(QMenu* menu, QKeySequence::StandardKey key) {
    const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->text().section(u'\t', 1) == shortcut)
            return action;
    return nullptr;
}

} // namespace

void offer_one_level_undo(QMenu* menu, bool canUndo, const std::function<void()>& undo) {
    if (QAction* item = standard_entry(menu, QKeySequence::Undo)) {
        item->setEnabled(canUndo);
        QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
        QObject::connect(item, &QAction::triggered, menu, undo);
    }
    delete standard_entry(menu, QKeySequence::Redo);
}

} // namespace perfect
