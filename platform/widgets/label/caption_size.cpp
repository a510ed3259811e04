/*
 * Sizes a caption by one of two routes. A change of font forgets the table of digit widths; the
 * next all-digit caption rebuilds it, at a cost of up to 111 layouts, and later ones only add up
 * its entries. Other captions, and fonts whose digits fail the check, are laid out each time.
 */
#include "platform/widgets/label/caption_size.h"

#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <numeric>

namespace perfect {

namespace {

// The caption's one line, as wide as it needs (a widget is at most 2^24 - 1 pixels wide): its
// natural width and its height, unrounded.
QSizeF laid_out(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.setTextOption(QTextOption(Qt::AlignLeft | Qt::AlignTop));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth((1 << 24) - 1);
    layout.endLayout();
    return QSizeF(line.naturalTextWidth(), line.height());
}

QSize rounded_up(const QSizeF& size) {
    return QSize(qCeil(size.width()), qCeil(size.height()));
}

// ASCII digits only, since each character minus '0' indexes the ten widths.
bool is_digits(const QString& text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString digits(int first, int second = -1) {
    QString text(1, QChar(u'0' + first));
    if (second >= 0)
        text += QChar(u'0' + second);
    return text;
}

} // namespace

QSize CaptionSize::operator()(const QString& caption, const QFont& font) {
    if (font != font_) {
        font_ = font;
        digits_ = Digits::Unknown;
    }
    if (!is_digits(caption) || !digitsAdd())
        return rounded_up(laid_out(caption, font_));
    // Rounded once, after the sum: three digits 7.25 wide make 21.75, so 22, not 24.
    const qreal width =
        std::accumulate(caption.begin(), caption.end(), qreal(0), [this](qreal sum, QChar c) {
            return sum + width_[std::size_t(c.unicode() - u'0')];
        });
    return QSize(qCeil(width), height_);
}

bool CaptionSize::digitsAdd() {
    if (digits_ != Digits::Unknown)
        return digits_ == Digits::Add;
    // Set before measuring, so that an early return leaves the refusal in place until the font
    // changes; `width_` may then be half filled, and is not read.
    digits_ = Digits::LaidOut;
    const qreal height = laid_out(digits(0), font_).height();
    for (int d = 0; d < 10; ++d) {
        const QSizeF one = laid_out(digits(d), font_);
        if (one.height() != height)
            return false;
        width_[std::size_t(d)] = one.width();
    }
    for (int first = 0; first < 10; ++first) {
        for (int second = 0; second < 10; ++second) {
            // Order matters to kerning, so both "17" and "71" are tried.
            const QSizeF two = laid_out(digits(first, second), font_);
            if (two.height() != height ||
                two.width() != width_[std::size_t(first)] + width_[std::size_t(second)])
                return false;
        }
    }
    height_ = qCeil(height);
    digits_ = Digits::Add;
    return true;
}

} // namespace perfect
