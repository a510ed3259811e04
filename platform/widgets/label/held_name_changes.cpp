/*
 * Puts a handler in front of Qt's accessibility notices that turns a name change of a listed
 * object into a flag and passes other notices on. Releasing the object then sends one new notice
 * if the flag is set.
 */
#include "platform/widgets/label/held_name_changes.h"

#include <QAccessible>
#include <QObject>

#include <algorithm>
#include <vector>

namespace {

struct Held {
    QObject* object;
    bool changed;
};

std::vector<Held>& held() {
    static std::vector<Held> objects;
    return objects;
}

QAccessible::UpdateHandler previous = nullptr;

void handle(QAccessibleEvent* event);

// On to whoever handled notices before: another handler, or Qt's own platform bridge, which is
// reached by calling Qt again while no handler is installed.
void pass_on(QAccessibleEvent* event) {
    if (previous) {
        previous(event);
        return;
    }
    // With the handler still installed, updateAccessibility() would call handle() again and never
    // reach the bridge.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&handle);
}

void handle(QAccessibleEvent* event) {
    if (event->type() == QAccessible::NameChanged) {
        for (Held& entry : held()) {
            if (entry.object == event->object()) {
                entry.changed = true;
                return;
            }
        }
    }
    pass_on(event);
}

} // namespace

namespace held_name_changes {

void hold(QObject* object) {
    if (held().empty())
        previous = QAccessible::installUpdateHandler(&handle);
    held().push_back({object, false});
    // Entries are matched by address alone, so one must not outlive its object.
    QObject::connect(object, &QObject::destroyed, [object] {
        std::erase_if(held(), [object](const Held& entry) { return entry.object == object; });
    });
}

void release(QObject* object) {
    for (Held& entry : held()) {
        // Three changes since the last release give one notice, and a second release sends none.
        if (entry.object == object && std::exchange(entry.changed, false)) {
            QAccessibleEvent event(object, QAccessible::NameChanged);
            // Sent past handle(), which would only hold it again.
            pass_on(&event);
            return;
        }
    }
}

} // namespace held_name_changes
