// Where the stored layout (ui/Unit1.ui) puts the controls that tests, benchmarks and scripts reach
// from outside the program, in the window's client coordinates. Read from the file itself, so
// that no copy of a coordinate can fall behind a change of the layout.
#pragma once

#include <QPoint>
#include <QRect>

namespace perfect {

struct StoredLayout {
    QRect limitBox; // Edit1
    QRect button;   // Button1
    QRect results;  // Memo2
    QRect label;    // Label1, as stored: it grows to the right with its caption
    QRect controls; // all of them together

    // The band the progress label can show in: its own row, as far right as the controls reach.
    QRect labelArea() const { return {label.topLeft(), QPoint(controls.right(), label.bottom())}; }
};

// The layout as ui/Unit1.ui stores it; aborts when the file cannot be read.
StoredLayout storedLayout();

} // namespace perfect
