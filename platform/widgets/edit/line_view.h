// What a single-line text box shows of its text: one line laid out, scrolled sideways so that the
// caret stays in sight, as Qt's line edit scrolls. A short text is laid out whole. Of a long one
// only a stretch of a few hundred characters around what is shown is laid out, and the stretch
// moves with the caret, so that neither a key nor a repaint costs more for a longer text.
//
// Positions are positions in the whole text. The text is not kept here: every call that needs it
// is given it, as the box holds it.
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <utility>

class QPainter;
class QPalette;

namespace perfect {

class LineView {
public:
    // Up to this many characters are laid out at once (more only where they do not fill the box).
    static constexpr qsizetype stretch = 512;

    void setFont(const QFont& font);

    // `removed` characters at `start` were replaced by `inserted` ones.
    void textChanged(qsizetype start, qsizetype removed, qsizetype inserted);
    // Lays out what is needed and scrolls so that the caret at `caret` (and `preedit`, an input
    // method's text being composed there, with its caret at `preeditCaret`) is in the `width`
    // pixels shown. A text laid out whole is scrolled only when `painting`, as Qt's line edit
    // scrolls in its paint event: until then what is asked of the line (where a click lands,
    // where the caret is) is answered as it was last drawn.
    void follow(const QString& text, qsizetype caret, const QString& preedit,
                qsizetype preeditCaret, const QList<QTextLayout::FormatRange>& preeditFormats,
                int width, bool painting);

    // The paragraph's direction, as the last follow() found it.
    Qt::LayoutDirection direction() const { return direction_; }
    // Where the caret (in the preedit text, where there is one) stands, as follow() left it.
    qreal caretX() const;
    // Where the caret at `position` stands, in pixels from the left edge of what is shown.
    qreal cursorX(qsizetype position) const;
    // The left and right edges of the character at `position`, likewise; {0, 0} where it is not
    // laid out.
    std::pair<qreal, qreal> characterSpan(qsizetype position) const;
    // The caret's position nearest to `x`, among the characters laid out.
    qsizetype positionAt(qreal x) const;
    // Whether the caret's place nearest to `x` is in or at either end of the text being composed.
    bool onPreedit(qreal x) const;
    // The line's ascent, which the box keeps its baseline by.
    qreal ascent() const;
    // The line's height, taller than the font's where a fallback font is.
    qreal height() const;

    // Draws the line with its left edge at `left` and its top at `top`, the characters from
    // `selectionStart` to `selectionEnd` highlighted, and the caret at `caret` (-1 for none).
    void draw(QPainter* painter, qreal left, qreal top, const QRect& clip, qsizetype selectionStart,
              qsizetype selectionEnd, qsizetype caret, int caretWidth,
              const QPalette& palette) const;

private:
    void layOut(const QString& text, qsizetype start, qsizetype end);
    void moveStretchTo(const QString& text, qsizetype caret, qsizetype movedFrom, int width);
    void findDirection(const QString& text);
    Qt::LayoutDirection lineDirection(const QString& shown, bool whole) const;
    bool shows(qsizetype size, int width) const;
    void scroll(qsizetype size, int width);
    void scrollStep(qsizetype size, int width);
    qsizetype toLayout(qsizetype position) const;
    qsizetype fromLayout(qsizetype position) const;

    QFont font_;
    QTextLayout layout_;
    qsizetype start_ = 0; // the stretch laid out: [start_, end_) of the text
    qsizetype end_ = 0;
    qsizetype caret_ = 0; // where the caret stood when last followed, and the preedit text with it
    QString preedit_;
    QList<QTextLayout::FormatRange> preeditFormats_;
    qsizetype preeditCaret_ = 0;
    Qt::LayoutDirection direction_ = Qt::LeftToRight;
    bool directionKnown_ = false;
    qsizetype firstStrong_ = -1; // the character the direction was taken from
    qsizetype weakUpTo_ = 0;     // the characters before it have no direction of their own
    qreal scroll_ = 0;           // pixels of the laid-out line left of what is shown
    bool stale_ = true;          // the text or the font changed since the layout
    qsizetype length_ = stretch; // the stretch's length in characters, grown where it is too narrow
};

} // namespace perfect
