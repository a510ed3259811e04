// The set-ups TApplication's constructor makes, once each and in this order, as soon as Qt's
// application object exists: how the desktop names the program and what it may do with it.
#pragma once

class QGuiApplication;
class QString;

namespace perfect {

// Names the program's windows for taskbars by `title`.
void name_for_taskbars(const QString& title);

// Leaves the end to a quit request: closing the last window ends nothing by itself.
void keep_running_until_quit();

// Keeps the controls alien (no native window each) when a window gets a native one of its own.
void no_native_siblings();

// Gives every window the program's icon.
void take_program_icon();

// Has a face with the old system font's metrics stand in for it where it is missing.
void stand_in_for_old_font();

// Asks the session manager, whenever it saves the session, never to start the program again.
void never_restore_sessions(QGuiApplication& application);

} // namespace perfect
