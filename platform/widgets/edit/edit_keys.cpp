#include "platform/widgets/edit/edit_keys.h"

#include "platform/rules/undo_keys.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace perfect {

namespace {

struct KeyRow {
    QKeySequence::StandardKey key;
    EditCommand command;
    bool keptFromShortcuts; // the window's shortcuts do not take it while the box has the focus
};

// In the order they are tried: a key bound to two standard keys does what the first says.
constexpr KeyRow key_table[] = {
    {QKeySequence::Undo, EditCommand::Undo, true},
    {QKeySequence::Redo, EditCommand::Redo, true},
    {QKeySequence::SelectAll, EditCommand::SelectAll, true},
    {QKeySequence::Copy, EditCommand::Copy, true},
    {QKeySequence::MoveToStartOfLine, EditCommand::LineStart, true},
    {QKeySequence::MoveToStartOfBlock, EditCommand::LineStart, false},
    {QKeySequence::MoveToEndOfLine, EditCommand::LineEnd, true},
    {QKeySequence::MoveToEndOfBlock, EditCommand::LineEnd, false},
    {QKeySequence::SelectStartOfLine, EditCommand::SelectToLineStart, true},
    {QKeySequence::SelectStartOfBlock, EditCommand::SelectToLineStart, false},
    {QKeySequence::SelectEndOfLine, EditCommand::SelectToLineEnd, true},
    {QKeySequence::SelectEndOfBlock, EditCommand::SelectToLineEnd, false},
    {QKeySequence::MoveToNextChar, EditCommand::Right, false},
    {QKeySequence::MoveToPreviousChar, EditCommand::Left, false},
    {QKeySequence::SelectNextChar, EditCommand::SelectRight, false},
    {QKeySequence::SelectPreviousChar, EditCommand::SelectLeft, false},
    {QKeySequence::MoveToNextWord, EditCommand::WordRight, true},
    {QKeySequence::MoveToPreviousWord, EditCommand::WordLeft, true},
    {QKeySequence::SelectNextWord, EditCommand::SelectWordRight, true},
    {QKeySequence::SelectPreviousWord, EditCommand::SelectWordLeft, true},
    {QKeySequence::Paste, EditCommand::Paste, true},
    {QKeySequence::Cut, EditCommand::Cut, true},
    {QKeySequence::DeleteEndOfLine, EditCommand::DeleteToLineEnd, true},
    {QKeySequence::DeleteCompleteLine, EditCommand::DeleteLine, true},
    {QKeySequence::Delete, EditCommand::Delete, true},
    {QKeySequence::DeleteEndOfWord, EditCommand::DeleteWordAfter, true},
    {QKeySequence::DeleteStartOfWord, EditCommand::DeleteWordBefore, true},
};

// Ctrl+Shift+Insert pastes X11's selection, where it is a binding of Paste at all.
EditCommand pasted_from(const QKeyEvent& event) {
    const bool selection = event.key() == Qt::Key_Insert &&
                           event.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
    return selection ? EditCommand::PasteSelection : EditCommand::Paste;
}

} // namespace

std::optional<EditKey> edit_key(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Enter || event.key() == Qt::Key_Return)
        return std::nullopt;
    // Backspace and Delete with nothing selected continue a run of deletions, and so does
    // Delete's other binding (Ctrl+D).
    const EditKind kind = edit_kind(event, false);
    for (const KeyRow& row : key_table) {
        if (!event.matches(row.key))
            continue;
        if (row.command == EditCommand::Delete)
            return EditKey{row.command, EditKind::Deleting};
        return EditKey{row.command == EditCommand::Paste ? pasted_from(event) : row.command, kind};
    }
    const bool control = event.modifiers() & Qt::ControlModifier;
    if (event.key() == Qt::Key_Backspace)
        return EditKey{control ? EditCommand::DeleteWordBefore : EditCommand::Backspace, kind};
    // With Ctrl, Up and Down are the line edit's, for its completer: taken, whatever else is held.
    if (control && (event.key() == Qt::Key_Up || event.key() == Qt::Key_Down))
        return EditKey{EditCommand::Complete};
    // Characters typed; with Ctrl, Alt or Meta held a key is a command, whatever text it
    // carries (Ctrl+B types no "b").
    if (types_characters(event))
        return EditKey{EditCommand::Type, EditKind::Typing, event.text()};
    return std::nullopt;
}

bool kept_from_shortcuts(const QKeyEvent& event) {
    for (const KeyRow& row : key_table)
        if (row.keptFromShortcuts && event.matches(row.key))
            return true;
    return types_characters(event);
}

} // namespace perfect
