#include "platform/widgets/label/due_paint.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

// The window's thread is the only one that paints.
std::vector<DuePaint*>& waiting() {
    static std::vector<DuePaint*> widgets;
    return widgets;
}

} // namespace

DuePaint::~DuePaint() {
    if (listed_)
        std::erase(waiting(), this);
}

void DuePaint::schedule() {
    if (frameDue()) {
        waiting_ = false; // a listed entry is dropped at the next look
        paintNow();
        return;
    }
    waiting_ = true;
    if (!std::exchange(listed_, true))
        waiting().push_back(this);
}

void DuePaint::paintDue() {
    paint(true);
}

bool DuePaint::paintAll() {
    return paint(false);
}

bool DuePaint::paint(bool onlyDue) {
    // Paints only ever add to the list, at its end, and those wait for the next call. The list
    // keeps its storage, so a yield allocates nothing.
    std::vector<DuePaint*>& widgets = waiting();
    const auto count = std::ptrdiff_t(widgets.size());
    std::ptrdiff_t kept = 0;
    bool painted = false;
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        DuePaint* widget = widgets[std::size_t(i)];
        if (widget->waiting_ && onlyDue && !widget->frameDue()) {
            widgets[std::size_t(kept++)] = widget;
            continue;
        }
        widget->listed_ = false;
        if (std::exchange(widget->waiting_, false)) {
            widget->paintNow();
            painted = true;
        }
    }
    widgets.erase(widgets.begin() + kept, widgets.begin() + count);
    return painted;
}
