// What the tests share whatever they drive: how a failure message writes Qt's values.
#pragma once

#include <QRect>
#include <QString>

namespace perfect {

// "x,y wxh", for failure messages.
//   rectText(QRect(8, 224, 185, 209)) == "8,224 185x209"
QString rectText(const QRect& rect);

} // namespace perfect
