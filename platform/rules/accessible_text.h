// What assistive technology reads of a plain text, character by character: Qt's own answers of
// the text interface over a text, and the stretch of a long text around an offset in which they
// come out as in the whole text, so that a screen reader's question costs the stretch and not the
// text.
#pragma once

#include <QAccessibleTextInterface>
#include <QString>

#include <utility>

namespace perfect {

// Qt's own answers of the text interface for a text (its defaults): the characters, words and
// lines before, at and after an offset, as its text boundaries find them.
//   PlainTextAnswers(u"ab"_s).textAtOffset(1, QAccessible::CharBoundary, &s, &e) == "b"
class PlainTextAnswers : public QAccessibleTextInterface {
public:
    explicit PlainTextAnswers(QString text) : text_(std::move(text)) {}

    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;

    // Not asked of it: nothing is selected, the caret at the start, nowhere on a screen.
    void selection(int, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int*, int*) const override { return {}; }

private:
    QString text_;
};

// Offsets cross the accessibility interfaces as int.
int as_offset(qsizetype offset);

// A stretch of `text` around `offset`, from one sure break between grapheme clusters to another,
// with a whole cluster to spare on either side of the one at `offset`: the characters before, at
// and after `offset` are found in it as in the whole text. The whole text when no such breaks
// are near. {start, end}.
std::pair<qsizetype, qsizetype> cluster_stretch(const QString& text, qsizetype offset);

} // namespace perfect
