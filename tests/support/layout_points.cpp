// Prints where the stored layout puts what a script reaches from outside, in the window's client
// coordinates: the points to click in the limit box and on the button, and the band the progress
// label shows in (x y width height). With a name, only that one's numbers.
//   layout_points          limit_box 236 234 / button 237 260 / label_area 200 280 481 13
//   layout_points button   237 260
#include "stored_layout.h"

#include <QList>
#include <QString>

#include <cstdio>
#include <utility>

namespace perfect {} // namespace perfect

int main(int argc, char** argv) {
    using namespace perfect;
    const StoredLayout layout = storedLayout();
    const QPoint box = layout.limitBox.center();
    const QPoint button = layout.button.center();
    const QRect label = layout.labelArea();
    const QList<std::pair<QString, QList<int>>> named{
        {"limit_box", {box.x(), box.y()}},
        {"button", {button.x(), button.y()}},
        {"label_area", {label.x(), label.y(), label.width(), label.height()}}};
    const QString wanted = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    for (const auto& [name, numbers] : named) {
        if (!wanted.isEmpty() && wanted != name)
            continue;
        QStringList words = wanted.isEmpty() ? QStringList{name} : QStringList{};
        for (const int number : numbers)
            words << QString::number(number);
        std::puts(qPrintable(words.join(u' ')));
        if (!wanted.isEmpty())
            return 0;
    }
    if (wanted.isEmpty())
        return 0;
    std::fprintf(stderr, "layout_points: no point named %s\n", argv[1]);
    return 1;
}
