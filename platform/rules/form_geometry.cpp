#include "platform/rules/form_geometry.h"

#include <cstdint>

namespace perfect {

int mul_div(int value, int numerator, int denominator) {
    const std::int64_t product = std::int64_t{value} * numerator;
    const std::int64_t half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

int scaled_font_height(int stored_height, int screen_ppi, int stored_ppi) {
    return mul_div(stored_height, screen_ppi, stored_ppi);
}

QRect scaled_geometry(const QRect& stored, int measured_text_height, int stored_text_height) {
    if (measured_text_height == stored_text_height)
        return stored;
    const auto scale = [&](int v) { return mul_div(v, measured_text_height, stored_text_height); };
    return {scale(stored.x()), scale(stored.y()), scale(stored.width()), scale(stored.height())};
}

ScrollBars needed_scroll_bars(QSize client, QSize content, int bar_extent) {
    ScrollBars bars;
    // A second pass settles the case where one bar makes room short for the other.
    for (int pass = 0; pass < 2; ++pass) {
        bars.horizontal = client.width() - (bars.vertical ? bar_extent : 0) < content.width();
        bars.vertical = client.height() - (bars.horizontal ? bar_extent : 0) < content.height();
    }
    return bars;
}

namespace {

// One axis of scroll_into_view: the shift that brings [low, high] inside [view_low, view_high],
// or, when it is longer than the view, its low edge; where that shows already, nothing moves.
int shift_into(int low, int high, int view_low, int view_high) {
    if (high - low > view_high - view_low)
        return low < view_low || low > view_high ? low - view_low : 0;
    int shift = 0;
    if (high > view_high)
        shift = high - view_high;
    if (low - shift < view_low)
        shift = low - view_low;
    return shift;
}

} // namespace

QPoint scroll_into_view(const QRect& control, const QRect& viewport) {
    return {shift_into(control.left(), control.right(), viewport.left(), viewport.right()),
            shift_into(control.top(), control.bottom(), viewport.top(), viewport.bottom())};
}

namespace {

// One axis of kept_on_screen.
int kept_within(int low, int length, int view_low, int view_length) {
    const int shift = qMax(low + length - (view_low + view_length), 0);
    return qMax(low - shift, view_low);
}

} // namespace

QPoint kept_on_screen(const QRect& frame, const QRect& available) {
    return {kept_within(frame.x(), frame.width(), available.x(), available.width()),
            kept_within(frame.y(), frame.height(), available.y(), available.height())};
}

QRect fitted_to_screen(const QRect& frame, const QRect& available) {
    const QRect sized(frame.topLeft(), frame.size().boundedTo(available.size()));
    return {kept_on_screen(sized, available), sized.size()};
}

} // namespace perfect
