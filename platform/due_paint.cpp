#include "platform/due_paint.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

// The window's thread is the only one that paints.
std::vector<DuePaint*>& due() {
    static std::vector<DuePaint*> widgets;
    return widgets;
}

} // namespace

DuePaint::~DuePaint() {
    if (scheduled_)
        std::erase(due(), this);
}

void DuePaint::schedule() {
    if (std::exchange(scheduled_, true))
        return;
    due().push_back(this);
}

void DuePaint::paintAll() {
    // A paint that asks for another waits for the next call. The list keeps its storage, so a
    // yield allocates nothing.
    std::vector<DuePaint*>& widgets = due();
    const auto count = std::ptrdiff_t(widgets.size());
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        widgets[std::size_t(i)]->scheduled_ = false;
        widgets[std::size_t(i)]->paintDue();
    }
    widgets.erase(widgets.begin(), widgets.begin() + count);
}
