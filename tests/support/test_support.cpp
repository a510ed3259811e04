/*
 * Formats rectangles for failure messages and replaces characters one for one with spaces, so that
 * positions in the text stay valid for its callers.
 */
#include "test_support.h"

namespace perfect {

QString rectText(const QRect& rect) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

QString shown_as_line_edit(QString text) {
    for (QChar& c : text)
        if ((c.unicode() < 0x20 && c != u'\t') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter)
            c = u' ';
    return text;
}

} // namespace perfect
