// One level of undo, as the system's edit controls keep it: an undo brings back the text as it
// was before the last change, and is then itself the last change, so that a second undo redoes.
// Characters typed one after another at the caret make one change (Enter in a multi-line box
// among them), and so do characters deleted one after another at the caret (Backspace, Delete).
// It holds two texts at most, where Qt's own history keeps every text that a change replaced.
#pragma once

#include <QString>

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
