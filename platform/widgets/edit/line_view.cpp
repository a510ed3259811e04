#include "platform/widgets/edit/line_view.h"

#include "platform/rules/text_steps.h"

#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace perfect {

namespace {

// What is drawn for the text: control characters other than the tab as spaces, as Qt's line edit
// draws them, rather than as the font's missing-glyph boxes.
QString shown_text(QStringView text) {
    QString shown = text.toString();
    for (QChar& c : shown) {
        if ((c.unicode() < 0x20 && c.unicode() != u'\t') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter)
            c = u' ';
    }
    return shown;
}

} // namespace

void LineView::setFont(const QFont& font) {
    font_ = font;
    stale_ = true;
}

void LineView::textChanged(qsizetype start, qsizetype removed, qsizetype inserted) {
    stale_ = true;
    const qsizetype delta = inserted - removed;
    if (start + removed < start_) { // wholly before the stretch
        start_ += delta;
        end_ += delta;
    } else if (start <= end_) {
        // A stretch grown for characters of no width goes back to its length once they are gone.
        if (start <= start_ && start + removed >= end_)
            length_ = stretch;
        start_ = std::min(start_, start);
        end_ = std::max(start + inserted, end_ + delta);
    }
    // A change just after the first strong character may split it from its other half.
    if (firstStrong_ < 0 || start <= firstStrong_ + 1) {
        directionKnown_ = false;
        weakUpTo_ = std::min(weakUpTo_, start);
    }
}

void LineView::follow(const QString& text, qsizetype caret, const QString& preedit,
                      qsizetype preeditCaret, const QList<QTextLayout::FormatRange>& preeditFormats,
                      int width, bool painting) {
    const qsizetype size = text.size();
    if (!directionKnown_)
        findDirection(text);
    if (preedit != preedit_ || preeditFormats != preeditFormats_ ||
        (!preedit.isEmpty() && caret != caret_)) {
        preedit_ = preedit;
        preeditFormats_ = preeditFormats;
        stale_ = true;
    }
    preeditCaret_ = preeditCaret;
    const qsizetype movedFrom = caret_;
    caret_ = caret;
    if (size <= stretch) {
        if (stale_ || start_ != 0 || end_ != size)
            layOut(text, 0, size);
        if (painting)
            scroll(size, width);
        return;
    }
    if (caret < start_ || caret > end_ || end_ > size || end_ - start_ > 2 * length_) {
        length_ = stretch; // grown again below where the new place needs it
        moveStretchTo(text, caret, movedFrom, width);
    } else if (stale_) {
        layOut(text, character_start(text, start_), character_start(text, end_));
    }
    scroll(size, width);
    // Where the stretch ends inside the box, another is laid out around the caret; where that
    // does not fill the box either (characters of no width), ever longer ones, up to the whole.
    for (bool first = true; !shows(size, width) && end_ - start_ < size; first = false) {
        if (!first)
            length_ = std::min(size, 2 * length_);
        moveStretchTo(text, caret, movedFrom, width);
        scroll(size, width);
    }
}

// Lays out a stretch around the caret, keeping what is shown where it was where the new stretch
// holds it too, so that moving on into the next stretch does not jump.
void LineView::moveStretchTo(const QString& text, qsizetype caret, qsizetype movedFrom, int width) {
    qsizetype anchor = -1;
    qreal anchorX = 0;
    if (!stale_ && layout_.lineCount() > 0) {
        anchor = positionAt(0);
        anchorX = cursorX(anchor);
    }
    const qsizetype size = text.size();
    qsizetype start = character_start(text, std::max<qsizetype>(0, caret - length_ / 2));
    const qsizetype end = character_start(text, std::min(size, start + length_));
    if (end == size)
        start = character_start(text, std::max<qsizetype>(0, size - length_));
    layOut(text, start, end);
    const QTextLine line = layout_.lineAt(0);
    if (anchor >= start_ && anchor <= end_)
        scroll_ = line.cursorToX(toLayout(anchor)) - anchorX;
    else if (caret >= movedFrom)
        scroll_ = line.cursorToX(toLayout(caret) + preeditCaret_) - width + 1;
    else
        scroll_ = line.cursorToX(toLayout(caret) + preeditCaret_);
}

void LineView::layOut(const QString& text, qsizetype start, qsizetype end) {
    start_ = start;
    end_ = end;
    stale_ = false;
    layout_.clearLayout();
    const QString shown = shown_text(QStringView(text).mid(start, end - start));
    layout_.setText(shown);
    layout_.setFont(font_);
    // Kept shaped after drawing, as Qt's line edit keeps its layout: the caret is then drawn as
    // high as the script beside it, where a layout freed after drawing draws it from the top of
    // the line's tallest font.
    layout_.setCacheEnabled(true);
    QTextOption option;
    option.setTextDirection(lineDirection(shown, start == 0 && end == text.size()));
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout_.setTextOption(option);
    if (preedit_.isEmpty()) {
        layout_.setPreeditArea(-1, {});
        layout_.clearFormats();
    } else {
        layout_.setPreeditArea(int(caret_ - start), preedit_);
        QList<QTextLayout::FormatRange> formats = preeditFormats_;
        for (QTextLayout::FormatRange& range : formats)
            range.start += int(caret_ - start);
        layout_.setFormats(formats);
    }
    layout_.beginLayout();
    layout_.createLine();
    layout_.endLayout();
}

// Scrolls as Qt's line edit does: a text that fits is aligned; else the caret is kept inside
// the box, and the line's end is not left short of the box's edge. The line edit takes one of
// these steps a repaint, and a step may leave the line where the next repaint moves it on (the
// caret kept in sight with the box's other edge left empty): the box goes on to where the steps
// rest, so that what it shows does not hang on how often it is repainted.
void LineView::scroll(qsizetype size, int width) {
    for (int i = 0; i < 4; ++i) {
        const qreal before = scroll_;
        scrollStep(size, width);
        if (scroll_ == before)
            return;
    }
}

void LineView::scrollStep(qsizetype size, int width) {
    const QTextLine line = layout_.lineAt(0);
    const bool rtl = direction_ == Qt::RightToLeft;
    const bool moreLeft = rtl ? end_ < size : start_ > 0; // text beyond the stretch
    const bool moreRight = rtl ? start_ > 0 : end_ < size;
    const int caretX = qRound(line.cursorToX(toLayout(caret_) + preeditCaret_));
    const int used = qRound(line.naturalTextWidth()) + 1;
    int scrolled = int(std::floor(scroll_));
    if (!moreLeft && !moreRight && used <= width)
        scrolled = rtl ? used - width + 1 : 0;
    else if (caretX - scrolled >= width)
        scrolled = caretX - width + 1;
    else if (caretX - scrolled < 0 && scrolled < used)
        scrolled = caretX;
    else if (!moreRight && used - scrolled < width)
        scrolled = used - width + 1;
    else if (!moreLeft)
        scrolled = std::max(0, scrolled);
    scroll_ = scrolled;
}

bool LineView::shows(qsizetype size, int width) const {
    const bool rtl = direction_ == Qt::RightToLeft;
    const bool moreLeft = rtl ? end_ < size : start_ > 0;
    const bool moreRight = rtl ? start_ > 0 : end_ < size;
    const qreal used = layout_.lineAt(0).naturalTextWidth();
    return (!moreLeft || scroll_ >= 0) && (!moreRight || scroll_ + width <= used);
}

// The paragraph's direction, as Qt's line edit takes it: that of the first character with a
// strong direction, left to right where there is none. Characters inside isolates do not count.
// The search starts where the last one found only weak characters, so that typing into a long
// text of digits does not read it all again, and runs through ASCII without looking it up.
void LineView::findDirection(const QString& text) {
    directionKnown_ = true;
    firstStrong_ = -1;
    direction_ = Qt::LeftToRight;
    const auto* units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    const auto weakAscii = [](char16_t unit) {
        return unit < 0x80 && unsigned((unit | 0x20) - u'a') >= 26u;
    };
    int isolates = 0;
    bool clean = true; // no isolate met: what was read is weak whatever follows
    qsizetype from = std::min(weakUpTo_, size);
    // A lone high surrogate read as weak may since have got its other half, and the pair a
    // direction.
    if (from > 0 && from < size && QChar::isLowSurrogate(units[from]) &&
        QChar::isHighSurrogate(units[from - 1]))
        --from;
    for (qsizetype i = from; i < size; ++i) {
        while (i < size && weakAscii(units[i]))
            ++i;
        if (clean)
            weakUpTo_ = i;
        if (i == size)
            break;
        char32_t c = units[i];
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(units[i + 1]))
            c = QChar::surrogateToUcs4(units[i], units[i + 1]);
        else if (QChar::isSurrogate(c))
            c = QChar::ReplacementCharacter; // as Qt reads a lone half: no direction of its own
        switch (QChar::direction(c)) {
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
            ++isolates;
            clean = false;
            break;
        case QChar::DirPDI:
            isolates = std::max(0, isolates - 1);
            break;
        case QChar::DirL:
        case QChar::DirR:
        case QChar::DirAL:
            if (isolates == 0) {
                firstStrong_ = i;
                direction_ = QChar::direction(c) == QChar::DirL ? Qt::LeftToRight : Qt::RightToLeft;
                return;
            }
            break;
        default:
            break;
        }
        if (c > 0xffff)
            ++i;
        if (clean)
            weakUpTo_ = i + 1;
    }
}

// The direction the line is laid out in: the text's, but where no strong character comes before
// the caret, the text being composed there may decide, as in Qt's line edit, which takes the
// direction of the text with that inserted: of `shown` so, where it is the `whole` text, isolates
// and all; of a stretch, by the composed text's first strong character. The box still aligns by
// the text's own.
Qt::LayoutDirection LineView::lineDirection(const QString& shown, bool whole) const {
    if (preedit_.isEmpty() || (firstStrong_ >= 0 && firstStrong_ < caret_))
        return direction_;
    if (whole) {
        QString composed = shown;
        composed.insert(caret_, preedit_);
        return composed.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    }
    for (char32_t c : preedit_.toUcs4()) {
        switch (QChar::direction(c)) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    return direction_;
}

qsizetype LineView::toLayout(qsizetype position) const {
    return position - start_ + (position > caret_ ? preedit_.size() : 0);
}

qsizetype LineView::fromLayout(qsizetype position) const {
    const qsizetype caret = caret_ - start_;
    if (position > caret)
        position = std::max(caret, position - preedit_.size());
    return start_ + position;
}

qreal LineView::cursorX(qsizetype position) const {
    position = std::clamp(position, start_, end_);
    return layout_.lineAt(0).cursorToX(toLayout(position)) - scroll_;
}

qreal LineView::caretX() const {
    return layout_.lineAt(0).cursorToX(toLayout(caret_) + preeditCaret_) - scroll_;
}

std::pair<qreal, qreal> LineView::characterSpan(qsizetype position) const {
    if (position < start_ || position >= end_)
        return {0, 0};
    const QTextLine line = layout_.lineAt(0);
    const qreal a = line.cursorToX(toLayout(position));
    const qreal b = line.cursorToX(toLayout(position + 1));
    return {std::min(a, b) - scroll_, std::max(a, b) - scroll_};
}

qsizetype LineView::positionAt(qreal x) const {
    return fromLayout(layout_.lineAt(0).xToCursor(x + scroll_, QTextLine::CursorBetweenCharacters));
}

bool LineView::onPreedit(qreal x) const {
    if (preedit_.isEmpty())
        return false;
    const qsizetype at =
        layout_.lineAt(0).xToCursor(x + scroll_, QTextLine::CursorBetweenCharacters);
    const qsizetype caret = caret_ - start_;
    return at >= caret && at <= caret + preedit_.size();
}

qreal LineView::ascent() const {
    return layout_.lineCount() > 0 ? layout_.lineAt(0).ascent() : 0;
}

qreal LineView::height() const {
    return layout_.lineCount() > 0 ? layout_.lineAt(0).height() : 0;
}

void LineView::draw(QPainter* painter, qreal left, qreal top, const QRect& clip,
                    qsizetype selectionStart, qsizetype selectionEnd, qsizetype caret,
                    int caretWidth, const QPalette& palette) const {
    QList<QTextLayout::FormatRange> selections;
    selectionStart = std::max(selectionStart, start_);
    selectionEnd = std::min(selectionEnd, end_);
    if (selectionStart < selectionEnd) {
        QTextLayout::FormatRange range;
        range.start = int(toLayout(selectionStart));
        range.length = int(toLayout(selectionEnd) - range.start);
        range.format.setBackground(palette.brush(QPalette::Highlight));
        range.format.setForeground(palette.brush(QPalette::HighlightedText));
        selections << range;
    }
    const QPointF offset(left - scroll_, top);
    layout_.draw(painter, offset, selections, clip);
    if (caret >= start_ && caret <= end_)
        layout_.drawCursor(painter, offset, int(toLayout(caret) + preeditCaret_), caretWidth);
}

} // namespace perfect
