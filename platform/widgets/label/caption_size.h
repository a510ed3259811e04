// The size a label takes for its caption: the caption's one line as wide as it needs, rounded up
// to whole pixels, what adjustSize gives a QLabel.
//
// A caption of decimal digits is measured from the ten digits' widths, taken once per font, and
// not laid out: a layout costs more than all the rest of a run's work on a candidate, and a run
// shows a new number after every candidate (scripts/bench.sh, "run to 100000"). The widths are used
// only where they give what a layout gives: every pair of digits exactly as wide as its two digits
// apart (no kerning, no ligature), and as tall as one. Longer numbers are taken to lay out as their
// pairs do.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>

#include <array>

namespace perfect {

class CaptionSize {
public:
    QSize operator()(const QString& caption, const QFont& font);

private:
    // Whether the digits' widths of `font_` may be used; takes them at the first call.
    bool digitsAdd();

    QFont font_;
    enum class Digits { Unknown, Add, LaidOut } digits_ = Digits::Unknown;
    std::array<qreal, 10> width_{};
    int height_ = 0;
};

} // namespace perfect
