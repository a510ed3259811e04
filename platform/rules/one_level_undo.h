// One level of undo, as the system's edit controls keep it: an undo brings back the text as it
// was before the last change, and is then itself the last change, so that a second undo redoes.
// Characters typed one after another at the caret make one change. It holds two texts at most,
// where Qt's own history keeps every text that a change replaced.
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

class OneLevelUndo {
public:
    // The program set the text: there is nothing to undo.
    void reset(const QString& text);
    // The user changed the text into `text`; `typedEnd` is the caret behind a character just
    // typed, -1 for any other change.
    void changed(const QString& text, qsizetype typedEnd = -1);

    bool canUndo() const { return canUndo_; }
    // Goes back to the text before the last change; returns what turns the text into it.
    TextReplacement undo();

private:
    bool continuesTyping(const QString& text, qsizetype typedEnd) const;

    QString before_;
    QString now_;
    bool canUndo_ = false;
    qsizetype typedEnd_ = -1;
};
