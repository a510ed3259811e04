#include "platform/edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyleHints>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// What a paste puts into the one line: the clipboard's text up to its first line break, as the
// system's single-line box keeps it.
//   "12\n34" -> "12", "12\r\n34" -> "12"
QString pasted_line() {
    const QString text = QApplication::clipboard()->text();
    const auto end =
        std::find_if(text.begin(), text.end(), [](QChar c) { return c == u'\n' || c == u'\r'; });
    return text.first(end - text.begin());
}

// From this many characters on, the caret stands still while the box has the focus: Qt lays out
// and draws the whole line at every repaint of the box, the blink's too (some 70 ms a mebibyte,
// bench_long_limit), which would keep the idle program busy for ever.
constexpr qsizetype steady_caret_from = 1 << 14;

} // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(std::numeric_limits<int>::max()); // Qt's default would cut a paste at 32767
    connect(this, &QLineEdit::textEdited, this, &TEdit::edited);
    connect(this, &QLineEdit::textChanged, this, &TEdit::textSet);
    connect(this, &QLineEdit::textChanged, this, &TEdit::updateCaretBlink);
}

void TEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::PopupFocusReason: // back from its own context menu
        break;
    default:
        selectAll();
    }
    updateCaretBlink();
}

void TEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    updateCaretBlink();
}

// The blink's period is the application's; Qt's line edit follows its changes at once.
void TEdit::updateCaretBlink() {
    const bool steady = hasFocus() && text().size() >= steady_caret_from;
    if (steady == steadyCaret_)
        return;
    steadyCaret_ = steady;
    QStyleHints* hints = QGuiApplication::styleHints();
    if (steady) {
        blinkTime_ = hints->cursorFlashTime();
        hints->setCursorFlashTime(0);
    } else {
        hints->setCursorFlashTime(blinkTime_);
    }
}

void TEdit::keyPressEvent(QKeyEvent* event) {
    if (!isReadOnly() && replacesText(*event))
        return;
    const QScopedValueRollback editing(keyEdit_, edit_kind(*event, false));
    QLineEdit::keyPressEvent(event);
}

// Undo, and the keys that replace or remove a selection or paste, done here; whether `event` was
// one of them.
bool TEdit::replacesText(const QKeyEvent& event) {
    if (event.matches(QKeySequence::Undo))
        undoLastChange();
    else if (event.matches(QKeySequence::Paste))
        replaceSelection(pasted_line());
    else if (!hasSelectedText())
        return false;
    else if (event.matches(QKeySequence::Cut))
        cutSelection();
    else if (event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete)
        replaceSelection({});
    else if (types_characters(event))
        replaceSelection(event.text(), true);
    else
        return false;
    return true;
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    offer_one_level_undo(menu, undo_.canUndo(), [this] { undoLastChange(); });
    rewire(menu, QKeySequence::Cut, [this] { cutSelection(); });
    rewire(menu, QKeySequence::Paste, [this] { replaceSelection(pasted_line()); });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TEdit::rewire(QMenu* menu, QKeySequence::StandardKey entry,
                   const std::function<void()>& ours) {
    if (QAction* action = standard_entry(menu, entry)) {
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, ours);
    }
}

void TEdit::cutSelection() {
    if (!hasSelectedText() || echoMode() != Normal)
        return;
    copy();
    replaceSelection({});
}

// Replaces the selection, or inserts at the caret, by setting the whole text: Qt's own way
// records every character removed and inserted, in a vector that keeps its size once emptied
// (about 40 MB after a mebibyte was replaced).
void TEdit::replaceSelection(const QString& inserted, bool typed) {
    if (inserted.isEmpty() && !hasSelectedText())
        return;
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    QString text = this->text();
    text.replace(start, selectionLength(), inserted);
    {
        const QScopedValueRollback setting(settingText_, true);
        setText(text);
    }
    const int end = start + int(inserted.size());
    setCursorPosition(end);
    undo_.changed(text, typed ? EditKind::Typing : EditKind::Other, end);
}

// The user's change, before its textChanged: it becomes the change to undo, and Qt's history of
// it is dropped once the change is over.
void TEdit::edited(const QString& text) {
    editing_ = true;
    undo_.changed(text, keyEdit_, cursorPosition());
    if (forgetQueued_)
        return;
    forgetQueued_ = true;
    QMetaObject::invokeMethod(this, &TEdit::forgetQtHistory, Qt::QueuedConnection);
}

void TEdit::textSet(const QString& text) {
    if (std::exchange(editing_, false) || settingText_)
        return;
    undo_.reset(text); // the program's own text, as setText or clear give it
}

void TEdit::undoLastChange() {
    if (!undo_.canUndo())
        return;
    const TextReplacement back = undo_.undo();
    QString text = this->text();
    text.replace(back.start, back.removed, back.inserted);
    {
        const QScopedValueRollback setting(settingText_, true);
        setText(text);
    }
    // What came back is selected, or the caret stands where text went.
    setSelection(int(back.start), int(back.inserted.size()));
}

// Setting the text anew is the one public way to empty Qt's history; the same text changes
// nothing else, and the caret and selection are put back.
void TEdit::forgetQtHistory() {
    forgetQueued_ = false;
    if (!isUndoAvailable() && !isRedoAvailable())
        return;
    const int cursor = cursorPosition();
    const int start = selectionStart();
    const int length = selectionLength();
    const QSignalBlocker blocker(this);
    setText(text());
    if (length == 0)
        setCursorPosition(cursor);
    else if (cursor == start)
        setSelection(start + length, -length);
    else
        setSelection(start, length);
}
