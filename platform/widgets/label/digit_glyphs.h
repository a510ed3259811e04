// The glyphs of a caption of decimal digits put together from the ten digits shaped once, instead
// of shaping its text every time: what a progress label showing a new number after every
// candidate spent most of its time on.
//
// They are used only where they give exactly what shaping the text would: every pair of digits
// shaped as the two digits side by side (no kerning, no ligature), in one font. Longer runs of
// digits are taken to shape as their pairs do.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QSize>
#include <QStringView>
#include <QTextOption>

#include <array>

class DigitGlyphs {
public:
    static bool isDigits(QStringView text);

    // Shapes the digits in `font`; afterwards valid() tells whether the glyphs may be used.
    void build(const QFont& font, const QTextOption& option);
    void clear() { valid_ = false; }
    bool valid() const { return valid_; }

    // The size of `digits` as a label shows it: its line, rounded up.
    QSize size(QStringView digits) const;
    // The glyphs of `digits` from `from` on, placed as in the whole caption.
    QGlyphRun run(QStringView digits, qsizetype from = 0) const;
    // What to repaint of a label `width` wide for `digits` when its first `index` digits are
    // as painted before: from `left` on, the glyphs from the first whose ink reaches there.
    // Drawn on a fresh background, they give every pixel there; `clip` says whether some ink
    // may fall outside, beyond the label's edges, so that the paint must be clipped.
    struct Repaint {
        QGlyphRun glyphs;
        int left = 0;
        bool clip = false;
    };
    Repaint repaint(QStringView digits, qsizetype index, int width) const;

private:
    qreal x(QStringView digits, qsizetype index) const;
    // The pixel columns that a digit drawn at `x` may touch, antialiasing included.
    int inkBegin(qreal x) const;
    int inkEnd(qreal x) const;

    QRawFont font_;
    std::array<quint32, 10> glyph_{};
    std::array<qreal, 10> advance_{};
    QPointF origin_;
    int height_ = 0;
    qreal inkLeft_ = 0;  // the leftmost ink of any digit, from its origin
    qreal inkRight_ = 0; // the rightmost ink of any digit, from its origin
    bool inkWithinLine_ = false;
    bool valid_ = false;
};
