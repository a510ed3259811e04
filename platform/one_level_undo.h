// One level of undo, as the system's edit controls keep it: an undo brings back the text as it
// was before the last change, and is then itself the last change, so that a second undo redoes.
// Characters typed one after another at the caret make one change (Enter in a multi-line box
// among them), and so do characters deleted one after another at the caret (Backspace, Delete).
// It holds two texts at most, where Qt's own history keeps every text that a change replaced.
#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>

class QAction;
class QKeyEvent;
class QMenu;

// `removed` characters at `start` replaced by `inserted`.
struct TextReplacement {
    qsizetype start = 0;
    qsizetype removed = 0;
    QString inserted;
    friend bool operator==(const TextReplacement&, const TextReplacement&) = default;
};

// The replacement that turns `from` into `to`, keeping as much of their common start and then of
// their common end as there is.
//   text_replacement("12pasted", "12") == {2, 6, ""}
TextReplacement text_replacement(const QString& from, const QString& to);

// What the user's change was, as far as runs of changes go.
enum class EditKind {
    Other,    // a paste, a cut, an undo, a drop: a change of its own
    Typing,   // characters typed in at the caret
    Deleting, // characters deleted at the caret, none selected
};

class OneLevelUndo {
public:
    // The program set the text: there is nothing to undo.
    void reset(const QString& text);
    // The user changed the text into `text`, of `kind`, leaving the caret at `caret`.
    void changed(const QString& text, EditKind kind = EditKind::Other, qsizetype caret = -1);

    bool canUndo() const { return canUndo_; }
    // Goes back to the text before the last change; returns what turns the text into it.
    TextReplacement undo();

private:
    bool continuesRun(const QString& text, EditKind kind, qsizetype caret) const;

    QString before_;
    QString now_;
    bool canUndo_ = false;
    EditKind lastKind_ = EditKind::Other;
    qsizetype caret_ = -1; // after the last change
};

// Whether a key press types characters in (as a shortcut such as Ctrl+V does not, whatever
// text it carries), and so may continue the typing that makes one change.
bool types_characters(const QKeyEvent& event);

// What a key press does to the text, as far as runs of changes go: Typing for characters (and,
// where `multiLine`, Enter), Deleting for Backspace and Delete, Other for the rest.
EditKind edit_kind(const QKeyEvent& event, bool multiLine);

// The entry of a control's standard context menu that does what `key` does, found by the
// shortcut it shows (Qt 6.4 names none of them); null if there is none.
QAction* standard_entry(QMenu* menu, QKeySequence::StandardKey key);

// A control's standard context menu offers the one level: its Undo entry calls `undo` instead
// of Qt's own and is enabled by `canUndo`; its Redo entry goes, since a second undo redoes.
void offer_one_level_undo(QMenu* menu, bool canUndo, const std::function<void()>& undo);
