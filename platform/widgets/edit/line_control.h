// The limit box's line without its widget, as Qt's line edit keeps its QWidgetLineControl: the
// text, the caret and the selection's other end, the one level of undo, the steps by character
// and by word, the keys' commands and an input method's text being composed. What it asks of the
// platform (the clipboards, the input method) and what it tells of each change go through its
// Host, so that it runs and is tested without a display:
//
//   LineControl line(host);
//   line.run({EditCommand::Type, EditKind::Typing, u"12"_s}); // host.notice: TextInserted, ...
//   line.run({EditCommand::Left}, Qt::LeftToRight);           // caret 1
//
// The widget (TEdit) turns the notices into its view's bookkeeping, its repaints and notices to
// assistive technology; it keeps the events, the drawing, the caret's blink and the menu.
#pragma once

#include "platform/rules/one_level_undo.h"

#include <QClipboard>
#include <QList>
#include <QString>
#include <QTextLayout>

class QInputMethodEvent;

namespace perfect {

// What changed, told as it happens, in order.
struct EditNotice {
    enum Kind {
        // For assistive technology (and, the text's, for the view's stretch):
        TextInserted,   // `inserted` went in at `start`
        TextRemoved,    // `removed` went from `start`
        TextUpdated,    // `removed` at `start` became `inserted`
        CursorMoved,    // the caret is at `cursor`
        SelectionMoved, // the selection is [start, end) (-1 to -1 for none), the caret at `cursor`
        // For the box's own upkeep:
        Moved,  // the caret or the selection moved: told before the notices of what moved
        Edited, // a user's edit is done: the text, the caret and the selection are final
    };
    Kind kind;
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype cursor = 0;
    QString removed{};
    QString inserted{};
    friend bool operator==(const EditNotice&, const EditNotice&) = default;
};

// What a key asks of the line. Left and Right go by the paragraph's direction; Home and End
// (Line...) to the text's ends.
enum class EditCommand {
    Undo,
    Redo,     // a second Undo is the redo: nothing of its own
    Complete, // the line edit's keys for its completer, of which the box has none: nothing
    SelectAll,
    Copy,
    LineStart,
    LineEnd,
    SelectToLineStart,
    SelectToLineEnd,
    Right,
    Left,
    SelectRight,
    SelectLeft,
    WordRight,
    WordLeft,
    SelectWordRight,
    SelectWordLeft,
    Paste,
    PasteSelection, // X11's selection
    Cut,
    DeleteToLineEnd,  // copied first
    DeleteLine,       // copied first
    Delete,           // the character after the caret
    DeleteWordAfter,  // the caret a word on, and what is then selected
    DeleteWordBefore, // the caret a word back, and what is then selected
    Backspace,        // one code point back
    Type,             // the key's text in place of the selection
};

struct EditKey {
    EditCommand command;
    EditKind kind = EditKind::Other; // how its change joins a run of changes (edit_kind)
    QString text{};                  // what Type types
};

class LineControl {
public:
    // What the line asks of the platform and tells of its changes.
    class Host {
    public:
        virtual QString clipboardText(QClipboard::Mode mode) const = 0;
        virtual void setClipboardText(const QString& text, QClipboard::Mode mode) = 0;
        // Asks the input method to commit what it composes (it may send an input method event,
        // and so call inputMethod(), before it returns).
        virtual void commitPreedit() = 0;
        virtual void notice(const EditNotice& notice) = 0;

    protected:
        ~Host() = default;
    };

    explicit LineControl(Host& host) : host_(host) {}

    const QString& text() const { return text_; }
    // The program's own text: nothing to undo, the caret after it, nothing selected, nothing
    // composed. Tells TextUpdated.
    void setText(const QString& text);

    qsizetype cursor() const { return cursor_; }
    qsizetype anchor() const { return anchor_; }
    bool hasSelectedText() const { return anchor_ != cursor_; }
    QString selectedText() const;
    qsizetype selectionStart() const { return qMin(anchor_, cursor_); }
    qsizetype selectionEnd() const { return qMax(anchor_, cursor_); }
    qsizetype selectionLength() const { return selectionEnd() - selectionStart(); }

    // The caret to `position`, the selection's other end staying where `mark`; ends what an input
    // method composes first.
    void moveCursor(qsizetype position, bool mark);
    // Selects from `start` to `start + length`, the caret at the latter (so that a negative
    // length leaves it at the selection's start, as Qt's line edit has it); ends what an input
    // method composes first.
    void setSelection(qsizetype start, qsizetype length);
    void selectAll();
    void deselect() { moveCursor(cursor_, false); }
    // The word at `position`, without the spaces after it, as a double click selects it.
    void selectWordAt(qsizetype position);

    // What a key does. `direction` is the paragraph's, which the arrows follow.
    void run(const EditKey& key, Qt::LayoutDirection direction = Qt::LeftToRight);

    // The user's edits, as the keys and the menu make them (and assistive technology, which
    // edits as the user does).
    void replace(qsizetype start, qsizetype length, const QString& inserted);
    void removeSelection();
    void copy(QClipboard::Mode mode = QClipboard::Clipboard) const;
    void cut();
    // The first line of what the clipboard holds, in place of the selection.
    void paste(QClipboard::Mode mode = QClipboard::Clipboard);
    void undo();
    bool canUndo() const { return undo_.canUndo(); }

    // An input method's commit, replacement and text being composed.
    void inputMethod(const QInputMethodEvent& event);
    const QString& preedit() const { return preedit_; }
    const QList<QTextLayout::FormatRange>& preeditFormats() const { return preeditFormats_; }
    qsizetype preeditCaret() const { return preeditCaret_; }
    bool preeditCaretShown() const { return preeditCaretShown_; }

private:
    void runMove(const EditKey& key, int ahead);
    void runEdit(const EditKey& key);
    // The one change of a user's edit: `length` characters at `start` become `inserted`, the
    // caret after them.
    void edit(qsizetype start, qsizetype length, const QString& inserted, EditKind kind);
    QString changeText(qsizetype start, qsizetype length, const QString& inserted);
    void textNotice(qsizetype start, const QString& removed, const QString& inserted);
    void deleteSelectionOr(qsizetype from, qsizetype to, EditKind kind);
    void deleteWord(qsizetype to, EditKind kind);
    void backspace(EditKind kind);
    void stepCharacter(int by, bool mark);
    void stepWord(int by, bool mark);
    void commitPreedit();
    void readPreedit(const QInputMethodEvent& event);
    void select(qsizetype anchor, qsizetype cursor);
    void selectionMovedNotice();
    void tell(EditNotice notice) { host_.notice(notice); }

    Host& host_;
    QString text_;
    qsizetype cursor_ = 0;
    qsizetype anchor_ = 0; // the selection's other end; == cursor_ when nothing is selected
    QString preedit_;      // an input method's text being composed at the caret
    QList<QTextLayout::FormatRange> preeditFormats_;
    qsizetype preeditCaret_ = 0;
    bool preeditCaretShown_ = true;
    OneLevelUndo undo_;
};

} // namespace perfect
