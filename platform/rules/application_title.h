// The application's title, from the executable's name; it captions the error box and, on X11,
// names the window's class, which taskbars group and label windows by.
#pragma once

#include <QString>

namespace perfect {

// No directory, nothing from the first full stop on, every letter after the first in lower case.
//   application_title("/opt/PRIME.RUN.EXE") == "Prime", application_title("perfect") == "perfect"
QString application_title(const QString& executable_path);

} // namespace perfect
