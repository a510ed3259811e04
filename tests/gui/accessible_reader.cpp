/*
 * Reads another process's accessible objects through libatspi and copies them into plain Qt
 * values. The path runs from the desktop to the application with a given pid, then to its windows,
 * and down each window's tree, where every object becomes one Read. Errors are not collected: each
 * call passes null for the error, so a failed string read shows up as an empty field. References
 * obtained on the way are dropped here, except those returned to the caller.
 */
#include "accessible_reader.h"

#include <QProcessEnvironment>
#include <QStringList>

namespace perfect {

QString taken(gchar* text) {
    // The bytes are copied before the free, and null gives an empty string; g_free accepts null.
    const QString result = QString::fromUtf8(text ? text : "");
    g_free(text);
    return result;
}

QRect taken(AtspiRect* rect) {
    const QRect result = rect ? QRect(rect->x, rect->y, rect->width, rect->height) : QRect();
    g_free(rect);
    return result;
}

QString textOf(AtspiAccessible* object) {
    AtspiText* text = atspi_accessible_get_text_iface(object);
    if (!text)
        return {};
    // The length counts characters, not UTF-8 bytes, which is the unit the end offset below takes.
    const gint length = atspi_text_get_character_count(text, nullptr);
    const QString whole = taken(atspi_text_get_text(text, 0, length, nullptr));
    g_object_unref(text);
    return whole;
}

Read readOne(AtspiAccessible* object) {
    return {taken(atspi_accessible_get_role_name(object, nullptr)),
            taken(atspi_accessible_get_name(object, nullptr)),
            taken(atspi_accessible_get_description(object, nullptr)), textOf(object)};
}

AtspiAccessible* application(qint64 pid) {
    AtspiAccessible* desktop = atspi_get_desktop(0);
    AtspiAccessible* found = nullptr;
    const gint count = atspi_accessible_get_child_count(desktop, nullptr);
    // The loop stops at the first match, whose reference is kept for the caller; the others are
    // released at once.
    for (gint i = 0; i < count && !found; ++i) {
        AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        if (app && atspi_accessible_get_process_id(app, nullptr) == guint(pid))
            found = app;
        else if (app)
            g_object_unref(app);
    }
    g_object_unref(desktop);
    if (found)
        atspi_accessible_clear_cache(found); // windows come and go
    return found;
}

void readTree(AtspiAccessible* object, QList<Read>& into) {
    // The parent is added before its children, so a window's own entry comes first in its list.
    into << readOne(object);
    const gint count = atspi_accessible_get_child_count(object, nullptr);
    for (gint i = 0; i < count; ++i) {
        if (AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, nullptr)) {
            readTree(child, into);
            g_object_unref(child);
        }
    }
}

QList<QList<Read>> windowsOf(AtspiAccessible* app) {
    QList<QList<Read>> windows;
    const gint count = atspi_accessible_get_child_count(app, nullptr);
    for (gint i = 0; i < count; ++i) {
        if (AtspiAccessible* window = atspi_accessible_get_child_at_index(app, i, nullptr)) {
            windows.append(QList<Read>());
            // The list is filled in place; the reference stays valid because readTree appends only
            // to the inner list.
            readTree(window, windows.back());
            g_object_unref(window);
        }
    }
    return windows;
}

QString describe(const QList<Read>& reads) {
    QStringList lines;
    for (const Read& read : reads)
        lines << QStringLiteral("%1 name=[%2] description=[%3] text=[%4]")
                     .arg(read.role, read.name.left(80), read.description.left(80),
                          read.text.left(80));
    return lines.join(u'\n');
}

Program readableProgram() {
    return Program(program, [](QProcess& process) {
        // Starts from the inherited environment because setProcessEnvironment replaces the whole
        // set, which includes the display and session bus settings.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
    });
}

AtspiAccessible* objectAt(AtspiAccessible* app, QPoint point) {
    AtspiAccessible* window = atspi_accessible_get_child_at_index(app, 0, nullptr);
    if (!window)
        return nullptr;
    AtspiComponent* component = atspi_accessible_get_component_iface(window);
    // The component holds its own reference, so the window can go before the null check.
    g_object_unref(window);
    if (!component)
        return nullptr;
    AtspiAccessible* found = atspi_component_get_accessible_at_point(
        component, point.x(), point.y(), ATSPI_COORD_TYPE_SCREEN, nullptr);
    g_object_unref(component);
    return found;
}

} // namespace perfect
