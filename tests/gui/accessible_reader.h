// What a screen reader reads of the program: its accessible objects over the accessibility bus
// (AT-SPI, through libatspi). The reading process must have called atspi_init(), in a session
// bus where the program was started too.
#pragma once

#include "program_driver.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

// libatspi's GLib headers use `signals`, which Qt defines as a keyword.
#undef signals
#include <atspi/atspi.h>

namespace perfect {

// What a screen reader can read of one object.
struct Read {
    QString role;
    QString name;
    QString description;
    QString text; // its text interface's whole text, where it has one
};

// Takes a string that libatspi hands over, and frees it.
QString taken(gchar* text);
// Takes a rectangle that libatspi hands over, and frees it; a null rectangle for none.
QRect taken(AtspiRect* rect);
// The object's text interface's whole text; empty if it has none.
QString textOf(AtspiAccessible* object);
Read readOne(AtspiAccessible* object);
// The application whose process is `pid`, as the bus's registry lists it; null if not (yet).
// The caller unrefs it.
AtspiAccessible* application(qint64 pid);
// `object` and everything below it, depth first.
void readTree(AtspiAccessible* object, QList<Read>& into);
// The application's top-level windows, each with what lies in it.
QList<QList<Read>> windowsOf(AtspiAccessible* app);
// One line per object: its role, name, description and text, each cut short.
QString describe(const QList<Read>& reads);
// The program, with Qt's accessibility on whether or not a screen reader runs.
Program readableProgram();
// The deepest object at a point of the screen, as a screen reader finds what lies under the
// pointer, below the application's first window; null if none. The caller unrefs it.
AtspiAccessible* objectAt(AtspiAccessible* app, QPoint point);

} // namespace perfect
