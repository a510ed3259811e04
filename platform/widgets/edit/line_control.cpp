#include "platform/widgets/edit/line_control.h"

#include "platform/rules/text_steps.h"

#include <QInputMethodEvent>
#include <QTextCharFormat>

#include <algorithm>
#include <utility>

namespace perfect {

namespace {

// What a paste puts into the one line: the text up to its first line break, as the system's
// single-line box keeps it.
//   "12\n34" -> "12", "12\r\n34" -> "12"
QString first_line(const QString& text) {
    const auto end =
        std::find_if(text.begin(), text.end(), [](QChar c) { return c == u'\n' || c == u'\r'; });
    if (end == text.end())
        return text; // shared, not copied: it may be megabytes
    return text.first(end - text.begin());
}

} // namespace

void LineControl::setText(const QString& text) {
    const QString old = std::exchange(text_, text);
    cursor_ = anchor_ = text_.size();
    preedit_.clear();
    preeditFormats_.clear();
    undo_.reset();
    tell({EditNotice::TextUpdated, 0, 0, 0, old, text_});
}

QString LineControl::selectedText() const {
    return text_.mid(selectionStart(), selectionLength());
}

void LineControl::setSelection(qsizetype start, qsizetype length) {
    commitPreedit();
    select(start, start + length);
}

void LineControl::selectAll() {
    commitPreedit();
    select(0, text_.size());
}

void LineControl::selectWordAt(qsizetype position) {
    const auto [start, end] = word_at(text_, position);
    setSelection(start, end - start);
}

void LineControl::moveCursor(qsizetype position, bool mark) {
    commitPreedit();
    select(mark ? anchor_ : position, position);
}

// A move of the caret ends what an input method is composing, as in Qt's line edit: the input
// method is asked to commit it, and what it leaves is dropped.
void LineControl::commitPreedit() {
    if (preedit_.isEmpty())
        return;
    host_.commitPreedit();
    if (preedit_.isEmpty())
        return;
    preedit_.clear();
    preeditFormats_.clear();
    preeditCaret_ = 0;
    preeditCaretShown_ = true;
}

// The selection from `anchor` to the caret at `cursor` (nothing selected where they meet), told
// once however much of it moved.
void LineControl::select(qsizetype anchor, qsizetype cursor) {
    const qsizetype from = cursor_;
    const qsizetype wasAnchor = anchor_;
    const bool hadSelection = hasSelectedText();
    anchor_ = std::clamp<qsizetype>(anchor, 0, text_.size());
    cursor_ = std::clamp<qsizetype>(cursor, 0, text_.size());
    const bool selectionMoved =
        (hadSelection || hasSelectedText()) && (wasAnchor != anchor_ || from != cursor_);
    if (from == cursor_ && !selectionMoved)
        return;
    tell({EditNotice::Moved});
    if (selectionMoved)
        selectionMovedNotice();
    if (from != cursor_)
        tell({EditNotice::CursorMoved, 0, 0, cursor_});
}

// As Qt's line edit tells it: no selection is -1 to -1, the caret given beside.
void LineControl::selectionMovedNotice() {
    const bool selected = hasSelectedText();
    tell({EditNotice::SelectionMoved, selected ? selectionStart() : -1,
          selected ? selectionEnd() : -1, cursor_});
}

void LineControl::run(const EditKey& key, Qt::LayoutDirection direction) {
    const int ahead = direction == Qt::RightToLeft ? -1 : 1; // the Right arrow goes ahead
    switch (key.command) {
    case EditCommand::Undo:
        undo();
        break;
    case EditCommand::Redo:
    case EditCommand::Complete:
        break;
    case EditCommand::SelectAll:
        selectAll();
        break;
    case EditCommand::Copy:
        copy();
        break;
    default:
        runMove(key, ahead);
    }
}

void LineControl::runMove(const EditKey& key, int ahead) {
    switch (key.command) {
    case EditCommand::LineStart:
    case EditCommand::SelectToLineStart:
        moveCursor(0, key.command == EditCommand::SelectToLineStart);
        break;
    case EditCommand::LineEnd:
    case EditCommand::SelectToLineEnd:
        moveCursor(text_.size(), key.command == EditCommand::SelectToLineEnd);
        break;
    // Over a selection the arrows go to its end and its start in the text, whatever the
    // direction, as in Qt's line edit.
    case EditCommand::Right:
        hasSelectedText() ? moveCursor(selectionEnd(), false) : stepCharacter(ahead, false);
        break;
    case EditCommand::Left:
        hasSelectedText() ? moveCursor(selectionStart(), false) : stepCharacter(-ahead, false);
        break;
    case EditCommand::SelectRight:
    case EditCommand::SelectLeft:
        stepCharacter(key.command == EditCommand::SelectRight ? ahead : -ahead, true);
        break;
    case EditCommand::WordRight:
    case EditCommand::WordLeft:
        stepWord(key.command == EditCommand::WordRight ? ahead : -ahead, false);
        break;
    case EditCommand::SelectWordRight:
    case EditCommand::SelectWordLeft:
        stepWord(key.command == EditCommand::SelectWordRight ? ahead : -ahead, true);
        break;
    default:
        runEdit(key);
    }
}

// The keys that change the text.
void LineControl::runEdit(const EditKey& key) {
    switch (key.command) {
    case EditCommand::Paste:
    case EditCommand::PasteSelection:
        paste(key.command == EditCommand::Paste ? QClipboard::Clipboard : QClipboard::Selection);
        break;
    case EditCommand::Cut:
        cut();
        break;
    case EditCommand::DeleteToLineEnd:
    case EditCommand::DeleteLine:
        key.command == EditCommand::DeleteLine ? selectAll()
                                               : setSelection(cursor_, text_.size() - cursor_);
        copy();
        removeSelection();
        break;
    case EditCommand::Delete:
        deleteSelectionOr(cursor_, next_character(text_, cursor_), key.kind);
        break;
    case EditCommand::DeleteWordAfter:
        deleteWord(next_word(text_, cursor_), key.kind);
        break;
    case EditCommand::DeleteWordBefore:
        deleteWord(previous_word(text_, cursor_), key.kind);
        break;
    case EditCommand::Backspace:
        backspace(key.kind);
        break;
    default: // Type
        edit(selectionStart(), selectionLength(), key.text, EditKind::Typing);
    }
}

void LineControl::stepCharacter(int by, bool mark) {
    moveCursor(by > 0 ? next_character(text_, cursor_) : previous_character(text_, cursor_), mark);
}

void LineControl::stepWord(int by, bool mark) {
    moveCursor(by > 0 ? next_word(text_, cursor_) : previous_word(text_, cursor_), mark);
}

void LineControl::replace(qsizetype start, qsizetype length, const QString& inserted) {
    start = std::clamp<qsizetype>(start, 0, text_.size());
    length = std::clamp<qsizetype>(length, 0, text_.size() - start);
    edit(start, length, inserted, EditKind::Other);
}

void LineControl::edit(qsizetype start, qsizetype length, const QString& inserted, EditKind kind) {
    if (length == 0 && inserted.isEmpty()) {
        moveCursor(start, false);
        return;
    }
    undo_.changed(start, changeText(start, length, inserted), inserted.size(), kind);
}

// The text changes as the user changed it; the caret ends after what went in. Returns what was
// removed. A long text is neither copied nor moved for it beyond what the change takes: the
// whole text replaced hands its buffer over.
QString LineControl::changeText(qsizetype start, qsizetype length, const QString& inserted) {
    const bool hadSelection = hasSelectedText();
    QString removed;
    if (start == 0 && length == text_.size()) {
        removed = std::exchange(text_, inserted);
    } else {
        removed = text_.mid(start, length);
        text_.replace(start, length, inserted);
    }
    cursor_ = anchor_ = start + inserted.size();
    textNotice(start, removed, inserted);
    tell({EditNotice::CursorMoved, 0, 0, cursor_});
    if (hadSelection)
        selectionMovedNotice();
    tell({EditNotice::Edited});
    return removed;
}

void LineControl::textNotice(qsizetype start, const QString& removed, const QString& inserted) {
    if (!removed.isEmpty() && !inserted.isEmpty())
        tell({EditNotice::TextUpdated, start, 0, 0, removed, inserted});
    else if (!removed.isEmpty())
        tell({EditNotice::TextRemoved, start, 0, 0, removed});
    else
        tell({EditNotice::TextInserted, start, 0, 0, {}, inserted});
}

void LineControl::removeSelection() {
    deleteSelectionOr(0, 0, EditKind::Other);
}

void LineControl::deleteSelectionOr(qsizetype from, qsizetype to, EditKind kind) {
    if (hasSelectedText())
        edit(selectionStart(), selectionLength(), {}, EditKind::Other);
    else if (from < to)
        edit(from, to - from, {}, kind);
}

// Ctrl+Backspace and Ctrl+Delete, as in Qt's line edit: the caret goes a word to `to`, the
// selection's other end staying, and what is then selected goes. Where nothing is then selected
// nothing goes (the line edit would delete the character after the caret instead).
void LineControl::deleteWord(qsizetype to, EditKind kind) {
    const EditKind run = hasSelectedText() ? EditKind::Other : kind;
    select(anchor_, to);
    if (hasSelectedText())
        edit(selectionStart(), selectionLength(), {}, run);
}

// One code point back, as Qt's line edit deletes: an accent typed last goes alone.
void LineControl::backspace(EditKind kind) {
    qsizetype from = cursor_ - 1;
    if (from > 0 && text_[from].isLowSurrogate() && text_[from - 1].isHighSurrogate())
        --from;
    deleteSelectionOr(std::max<qsizetype>(0, from), cursor_, kind);
}

void LineControl::copy(QClipboard::Mode mode) const {
    if (hasSelectedText())
        host_.setClipboardText(selectedText(), mode);
}

void LineControl::cut() {
    if (!hasSelectedText())
        return;
    copy();
    edit(selectionStart(), selectionLength(), {}, EditKind::Other);
}

void LineControl::paste(QClipboard::Mode mode) {
    const QString line = first_line(host_.clipboardText(mode));
    if (!line.isEmpty() || hasSelectedText())
        edit(selectionStart(), selectionLength(), line, EditKind::Other);
}

void LineControl::undo() {
    if (!undo_.canUndo())
        return;
    const TextReplacement back = undo_.undo(text_);
    changeText(back.start, back.removed, back.inserted);
    // What came back is selected, or the caret stands where text went.
    setSelection(back.start, back.inserted.size());
}

void LineControl::inputMethod(const QInputMethodEvent& event) {
    const bool input = !event.commitString().isEmpty() || event.preeditString() != preedit_ ||
                       event.replacementLength() > 0;
    const bool replaces = event.replacementLength() > 0 || event.replacementStart() != 0;
    if (input && hasSelectedText() && !replaces) {
        // What is committed takes the selection's place, as one change as typing does.
        edit(selectionStart(), selectionLength(), event.commitString(), EditKind::Typing);
    } else {
        if (input && hasSelectedText())
            edit(selectionStart(), selectionLength(), {}, EditKind::Other);
        const qsizetype start =
            std::clamp<qsizetype>(cursor_ + event.replacementStart(), 0, text_.size());
        const qsizetype length =
            std::clamp<qsizetype>(event.replacementLength(), 0, text_.size() - start);
        if (length > 0 || !event.commitString().isEmpty())
            edit(start, length, event.commitString(), EditKind::Typing);
    }
    readPreedit(event);
}

void LineControl::readPreedit(const QInputMethodEvent& event) {
    preedit_ = event.preeditString();
    preeditFormats_.clear();
    for (const QInputMethodEvent::Attribute& attribute : event.attributes()) {
        if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format =
                qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.isValid())
                preeditFormats_ << QTextLayout::FormatRange{attribute.start, attribute.length,
                                                            format};
        } else if (attribute.type == QInputMethodEvent::Cursor) {
            preeditCaret_ = attribute.start;
            preeditCaretShown_ = attribute.length != 0;
        } else if (attribute.type == QInputMethodEvent::Selection) {
            select(attribute.start, attribute.start + attribute.length);
        }
    }
    if (preedit_.isEmpty())
        preeditCaret_ = 0, preeditCaretShown_ = true;
}

} // namespace perfect
