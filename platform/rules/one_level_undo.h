// One level of undo, as the system's edit controls keep it: an undo brings back the text as it
// was before the last change, and is then itself the last change, so that a second undo redoes.
// Characters typed one after another at the caret make one change (Enter in a multi-line box
// among them), and so do characters deleted one after another at the caret (Backspace, Delete).
// It holds the last change only, what it removed and how much it put in, so that a change costs
// what it changed and not the length of the text, and nothing older is kept.
#pragma once

#include <QString>
#include <QStringView>

namespace perfect {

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
TextReplacement text_replacement(QStringView from, QStringView to);

// What the user's change was, as far as runs of changes go.
enum class EditKind {
    Other,    // a paste, a cut, an undo, a drop: a change of its own
    Typing,   // characters typed in at the caret
    Deleting, // characters deleted at the caret, none selected
};

class OneLevelUndo {
public:
    // The program set the text: there is nothing to undo.
    void reset();
    // The user replaced `removed`, the text at `start`, by `inserted` characters.
    void changed(qsizetype start, const QString& removed, qsizetype inserted,
                 EditKind kind = EditKind::Other);

    bool canUndo() const { return canUndo_; }
    // What turns `text`, the text now, back into the text before the last change.
    TextReplacement undo(QStringView text);

private:
    qsizetype start_ = 0;
    QString removed_;
    qsizetype inserted_ = 0;
    bool canUndo_ = false;
    EditKind lastKind_ = EditKind::Other;
};

} // namespace perfect
