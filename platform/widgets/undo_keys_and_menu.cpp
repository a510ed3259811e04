/*
 * Tells typed characters from other keys, and adapts a context menu's entries, found by object
 * name, to one undo level.
 */
#include "platform/widgets/undo_keys_and_menu.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

bool types_characters(const QKeyEvent& event) {
    const QString text = event.text();
    // Enter and Backspace carry control characters, which isPrint() rejects; Shift may be held.
    return !text.isEmpty() && text[0].isPrint() &&
           !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

void offer_one_level_undo(QMenu* menu, bool canUndo, const std::function<void()>& undo) {
    if (auto* item = menu->findChild<QAction*>(QStringLiteral("edit-undo"))) {
        item->setEnabled(canUndo);
        QObject::connect(item, &QAction::triggered, menu, undo);
    }
    // Deleting null does nothing, so the entry may be absent.
    delete menu->findChild<QAction*>(QStringLiteral("edit-redo"));
}
