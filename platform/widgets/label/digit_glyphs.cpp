/*
 * Shapes the ten digits with a text layout, then places the glyphs of digit strings by adding up
 * advances, without another layout. build fills the tables and must succeed before the rest can be
 * relied on; it checks them through run and x. Positions all come from x, so size, run and repaint
 * share the coordinates of the laid-out line. The tables are indexed by character with no check
 * that it is a digit.
 */
#include "platform/widgets/label/digit_glyphs.h"

#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <limits>

namespace {

std::size_t digit(QChar c) {
    return std::size_t(c.unicode() - u'0');
}

QString text_of(int first, int second = -1) {
    QString text(1, QChar(u'0' + first));
    if (second >= 0)
        text += QChar(u'0' + second);
    return text;
}

// The text shaped as a label lays it out: one line, its natural width and its glyphs.
struct Shaped {
    qreal width = 0;
    qreal height = 0;
    QList<QGlyphRun> runs;
};

// As wide as a widget can be (QWIDGETSIZE_MAX), as the label lays its caption out.
constexpr int unbounded_width = (1 << 24) - 1;

Shaped shape(const QString& text, const QFont& font, const QTextOption& option) {
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(unbounded_width);
    layout.endLayout();
    return {line.naturalTextWidth(), line.height(), layout.glyphRuns()};
}

} // namespace

bool DigitGlyphs::isDigits(QStringView text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// An early return leaves valid_ false with the tables possibly half filled from the new font.
void DigitGlyphs::build(const QFont& font, const QTextOption& option) {
    valid_ = false;
    inkLeft_ = inkRight_ = 0;
    inkWithinLine_ = true;
    for (int d = 0; d < 10; ++d) {
        const Shaped one = shape(text_of(d), font, option);
        if (one.runs.size() != 1 || one.runs[0].glyphIndexes().size() != 1)
            return;
        const QGlyphRun& run = one.runs[0];
        if (d == 0) {
            font_ = run.rawFont();
            origin_ = run.positions()[0];
            height_ = qCeil(one.height);
        } else if (run.rawFont() != font_ || run.positions()[0] != origin_ ||
                   qCeil(one.height) != height_) {
            return;
        }
        glyph_[std::size_t(d)] = run.glyphIndexes()[0];
        advance_[std::size_t(d)] = one.width;
        const QRectF ink = font_.boundingRect(glyph_[std::size_t(d)]);
        // The extremes span all ten digits, so one pair of bounds serves whichever digit stands at
        // a place.
        inkLeft_ = std::min(inkLeft_, ink.left());
        inkRight_ = std::max(inkRight_, ink.right());
        // With a pixel of antialiasing above and below.
        inkWithinLine_ = inkWithinLine_ && origin_.y() + ink.top() - 1 >= 0 &&
                         origin_.y() + ink.bottom() + 1 <= height_;
    }
    // Needs the tables complete, since run and x compute the expected result from them. The
    // comparison is exact: kerning or a ligature in one of the 100 pairs rejects the font.
    for (int first = 0; first < 10; ++first)
        for (int second = 0; second < 10; ++second) {
            const QString text = text_of(first, second);
            const Shaped two = shape(text, font, option);
            const QGlyphRun expected = run(text);
            if (two.runs.size() != 1 || two.runs[0].glyphIndexes() != expected.glyphIndexes() ||
                two.runs[0].positions() != expected.positions() || two.runs[0].rawFont() != font_ ||
                two.width != x(text, 2) - origin_.x())
                return;
        }
    valid_ = true;
}

// An index equal to the length gives the text's end: with the origin at 0 and advances of 7, "123"
// ends at 21.
qreal DigitGlyphs::x(QStringView digits, qsizetype index) const {
    qreal x = origin_.x();
    for (qsizetype i = 0; i < index; ++i)
        x += advance_[digit(digits[i])];
    return x;
}

QSize DigitGlyphs::size(QStringView digits) const {
    return QSize(qCeil(x(digits, digits.size()) - origin_.x()), height_);
}

QGlyphRun DigitGlyphs::run(QStringView digits, qsizetype from) const {
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(digits.size() - from);
    positions.reserve(digits.size() - from);
    // Starts where `from` stands in the whole text, so a partial run is drawn at the same point as
    // the full one.
    QPointF at(x(digits, from), origin_.y());
    for (QChar c : digits.sliced(from)) {
        glyphs.append(glyph_[digit(c)]);
        positions.append(at);
        at.rx() += advance_[digit(c)];
    }
    QGlyphRun run;
    run.setRawFont(font_);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    return run;
}

// Coverage ends with the outline, whose box holds every pixel the glyph touches at any subpixel
// position.
int DigitGlyphs::inkBegin(qreal x) const {
    return qFloor(x + inkLeft_);
}

int DigitGlyphs::inkEnd(qreal x) const {
    return qCeil(x + inkRight_);
}

// The digits must not be empty, as the last one is read. An index of 0 skips the search to the
// left, repaints from 0 and always sets clip, since left starts below 0.
DigitGlyphs::Repaint DigitGlyphs::repaint(QStringView digits, qsizetype index, int width) const {
    qsizetype first = index;
    qreal at = x(digits, first);
    int left = index > 0 ? inkBegin(at) : std::numeric_limits<int>::min();
    // Going left while the digit before still reaches into what is repainted.
    while (first > 0) {
        const qreal advance = advance_[digit(digits[first - 1])];
        if (inkEnd(at - advance) <= left)
            break;
        // Taking in a digit moves the left edge, so the one before it is tested again. With
        // advances of 7, inkLeft_ 0, inkRight_ 7.5 and origin 0, index 2 starts at 14; the digit
        // before ends at 15 and is taken in, and so is the first, ending at 8 against 7.
        --first;
        at -= advance;
        left = std::min(left, inkBegin(at));
    }
    const qreal end = x(digits, digits.size());
    const qreal last = advance_[digit(digits.back())];
    const bool clip = left < 0 || !inkWithinLine_ || inkEnd(end - last) > width;
    return {run(digits, first), std::max(left, 0), clip};
}
