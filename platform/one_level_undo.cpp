/*
 * Keeps two whole texts, the one before the last change and the current one, and swaps them on
 * undo. The kinds that edit_kind draws from key presses, together with the caret, let changed()
 * decide whether a change extends the last one or starts anew. reset() has to supply the starting
 * text, since the first changed() takes now_ as the text to go back to.
 */
#include "platform/one_level_undo.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QStringView>

#include <utility>

TextReplacement text_replacement(const QString& from, const QString& to) {
    const qsizetype shorter = qMin(from.size(), to.size());
    qsizetype head = 0;
    while (head < shorter && from[head] == to[head])
        ++head;
    qsizetype tail = 0;
    // Stopping at shorter - head keeps the common end from overlapping the common start: "aa" to
    // "aaa" has head 2 and tail 0, giving {2, 0, "a"}.
    while (tail < shorter - head && from[from.size() - 1 - tail] == to[to.size() - 1 - tail])
        ++tail;
    return {head, from.size() - head - tail, to.mid(head, to.size() - head - tail)};
}

void OneLevelUndo::reset(const QString& text) {
    before_.clear();
    now_ = text;
    canUndo_ = false;
    lastKind_ = EditKind::Other;
    caret_ = -1;
}

void OneLevelUndo::changed(const QString& text, EditKind kind, qsizetype caret) {
    // Within a run before_ stays as it was, so one undo takes back the whole run.
    if (!continuesRun(text, kind, caret))
        before_ = now_;
    now_ = text;
    canUndo_ = true;
    lastKind_ = kind;
    caret_ = caret;
}

// Whether `text` is the text now with characters typed in where the last typed ones ended, or
// with characters deleted where the last deleted ones were (behind the caret by Backspace, in
// front of it by Delete).
bool OneLevelUndo::continuesRun(const QString& text, EditKind kind, qsizetype caret) const {
    if (!canUndo_ || kind == EditKind::Other || kind != lastKind_ || caret < 0 || caret_ < 0)
        return false;
    const QStringView was(now_), is(text);
    if (kind == EditKind::Typing) {
        // With "ab" and the caret at 2, typing "c" gives "abc" and caret 3: grown is 1, 3 - 1 is
        // the old caret, and the text on both sides is unchanged.
        const qsizetype grown = is.size() - was.size();
        return grown > 0 && caret - grown == caret_ && is.left(caret_) == was.left(caret_) &&
               is.mid(caret) == was.mid(caret_);
    }
    const qsizetype removed = was.size() - is.size();
    // Backspace moves the caret back by what it removed, Delete leaves it in place. From "abc"
    // with the caret at 2, Backspace gives "ac" and caret 1, and 1 + 1 matches.
    return removed > 0 && (caret == caret_ || caret + removed == caret_) &&
           is.left(caret) == was.left(caret) && is.mid(caret) == was.mid(caret + removed);
}

TextReplacement OneLevelUndo::undo() {
    // Must be worked out before the swap. It relies on canUndo(): right after reset() before_ is
    // empty, and the replacement would remove the whole text.
    TextReplacement back = text_replacement(now_, before_);
    std::swap(before_, now_);
    // Ends the run, so that typing after an undo becomes a change of its own.
    lastKind_ = EditKind::Other;
    caret_ = -1;
    return back;
}

bool types_characters(const QKeyEvent& event) {
    const QString text = event.text();
    return !text.isEmpty() && text[0].isPrint() &&
           !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

EditKind edit_kind(const QKeyEvent& event, bool multiLine) {
    if (types_characters(event))
        return EditKind::Typing;
    const bool command =
        event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return multiLine && !command ? EditKind::Typing : EditKind::Other;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return EditKind::Deleting;
    default:
        return EditKind::Other;
    }
}

QAction* standard_entry(QMenu* menu, QKeySequence::StandardKey key) {
    const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
    // The menu text holds the shortcut after a tab, in the same native form as the string built
    // above.
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->text().section(u'\t', 1) == shortcut)
            return action;
    return nullptr;
}

void offer_one_level_undo(QMenu* menu, bool canUndo, const std::function<void()>& undo) {
    if (QAction* item = standard_entry(menu, QKeySequence::Undo)) {
        item->setEnabled(canUndo);
        // Has to precede the connect, as it drops every connection of the signal. With menu as
        // context, the new one ends with the menu.
        QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
        QObject::connect(item, &QAction::triggered, menu, undo);
    }
    // Deleting the action also takes it out of the menu; a null result is harmless.
    delete standard_entry(menu, QKeySequence::Redo);
}
