// What the tests share whatever they drive: how a failure message writes Qt's values, and how Qt's
// line edit sees a text.
#pragma once

#include <QRect>
#include <QString>

namespace perfect {

// "x,y wxh", for failure messages.
//   rectText(QRect(8, 224, 185, 209)) == "8,224 185x209"
QString rectText(const QRect& rect);

// The text as Qt's line edit lays it out, the characters it cannot draw as spaces: the controls
// below U+0020 but the tab, U+2028, U+2029 and U+FFFC.
//   shown_as_line_edit(u"a\u0001b") == u"a b"
QString shown_as_line_edit(QString text);

} // namespace perfect
