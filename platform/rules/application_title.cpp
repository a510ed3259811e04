/*
 * Takes the title from the path's last component, cut at its first full stop.
 */
#include "platform/rules/application_title.h"

namespace perfect {

QString application_title(const QString& executable_path) {
    QString title = executable_path.mid(executable_path.lastIndexOf(u'/') + 1);
    if (const qsizetype stop = title.indexOf(u'.'); stop >= 0)
        title.truncate(stop);
    // A name like ".run" leaves nothing, and front() needs a character.
    if (title.isEmpty())
        return title;
    return title.front() + title.mid(1).toLower();
}

} // namespace perfect
