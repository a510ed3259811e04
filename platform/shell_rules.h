// The application object's decisions that do not need a display: its title, the text of the
// error box and the start-up show state.
#pragma once

#include <QString>

// The title from the executable's path: no directory, nothing from the first full stop on, every
// letter after the first in lower case.
//   application_title("/opt/PRIME.RUN.EXE") == "Prime", application_title("perfect") == "perfect"
QString application_title(const QString& executable_path);

// An exception's message as the error box shows it: a full stop is added when the message is not
// empty and its last character sorts after "." (as letters and digits do).
//   with_full_stop("'x' is not a valid integer value") == "'x' is not a valid integer value."
//   with_full_stop("Done.") == "Done.", with_full_stop("Stop!") == "Stop!", with_full_stop("") ==
//   ""
QString with_full_stop(const QString& message);

// Shortens `text` to at most `max_chars` characters by putting "…" in place of its middle, so
// that its start and end stay readable; shorter texts come back unchanged.
//   elide_middle("abcdefghij", 5) == "ab…ij"
QString elide_middle(const QString& text, qsizetype max_chars);

// How the process was asked to show its window, where the platform says so at all.
enum class ShowRequest { None, Maximized, MinimizedNoActivate, Other };

// What the application does with its main window when the event loop starts.
enum class StartupShow { Normal, Maximized, Minimized };

// Only the requests to start maximised, or minimised without activation, are acted on.
StartupShow startup_show(ShowRequest request);
