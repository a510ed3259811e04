// The form's arithmetic: density scaling of the stored layout and the scroll bars of its client
// area. Pure functions, so that they are tested without a display.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace perfect {

// value * numerator / denominator, rounded half away from zero, without overflow for screen sizes.
//   mul_div(11, 120, 96) == 14, mul_div(-11, 120, 96) == -14
int mul_div(int value, int numerator, int denominator);

// The font's pixel height on a screen of `screen_ppi` for a layout stored at `stored_ppi`.
//   scaled_font_height(11, 120, 96) == 14
int scaled_font_height(int stored_height, int screen_ppi, int stored_ppi);

// A control's rectangle after scaling: unchanged when the measured text height equals the stored
// one, else position and size each scaled by measured / stored.
//   scaled_geometry({8, 8, 673, 209}, 16, 13) == QRect(10, 10, 828, 257)
QRect scaled_geometry(const QRect& stored, int measured_text_height, int stored_text_height);

struct ScrollBars {
    bool horizontal = false;
    bool vertical = false;
    friend bool operator==(const ScrollBars&, const ScrollBars&) = default;
};

// Which bars a client area of `client` needs to reach every pixel of `content` (the controls'
// extent from the top-left corner); a bar takes `bar_extent` pixels from the other direction.
ScrollBars needed_scroll_bars(QSize client, QSize content, int bar_extent);

// How far to scroll (added to the scroll position) so that `control` lies inside `viewport`, both
// in the client area's current coordinates: the least movement; in a direction where it does not
// fit, only its top-left corner is brought into sight (to the viewport's edge), if it is not there.
//   scroll_into_view({10, 10, 880, 20}, {0, 0, 300, 200}) == QPoint(0, 0)
QPoint scroll_into_view(const QRect& control, const QRect& viewport);

// Where a window's outer frame `frame` goes so that it is on the screen's `available` area: where
// it is, if it fits there; else moved just enough that it does, and where it is larger than the
// area, with its top-left corner (the title bar's start) at the area's.
//   kept_on_screen({192, 107, 696, 480}, {0, 0, 853, 683}) == QPoint(157, 107)
QPoint kept_on_screen(const QRect& frame, const QRect& available);

// The outer frame `frame` fitted to the screen's `available` area: no larger than the area in
// either direction, then placed as kept_on_screen places it. The form scrolls what the smaller
// frame leaves out.
//   fitted_to_screen({192, 107, 696, 480}, {0, 0, 640, 512}) == QRect(0, 32, 640, 480)
QRect fitted_to_screen(const QRect& frame, const QRect& available);

} // namespace perfect
