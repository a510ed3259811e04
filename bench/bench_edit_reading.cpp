// What a screen reader's reading of the limit box costs the program when the box holds a long
// text of digits, the caret in its middle: the accessible interface's answers as the accessibility
// bus asks for them at every caret move (AT-SPI's GetCharacterAtOffset, GetTextAtOffset and the
// like), the median of 11 calls each. Prints "key value" lines:
//   char_<before|at|after>_ms_<N>mib  the character before, at and after the caret
//   word_at_ms_<N>mib                 the word at the caret (here the whole text: one word)
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_edit_reading [MiB ...]
#include "median.h"
#include "platform/widgets/edit/edit.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace perfect {

namespace {

using Query = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*,
                                                    int*) const;

double medianMs(const QAccessibleTextInterface& text, Query query,
                QAccessible::TextBoundaryType type) {
    std::vector<double> times;
    for (int i = 0; i < 11; ++i) {
        int start = 0;
        int end = 0;
        QElapsedTimer timer;
        timer.start();
        (text.*query)(text.cursorPosition(), type, &start, &end);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

void measure(int mebibytes) {
    TEdit edit;
    edit.setText(QString(mebibytes << 20, u'7'));
    edit.setCursorPosition(edit.text().size() / 2);
    const QAccessibleTextInterface& text =
        *QAccessible::queryAccessibleInterface(&edit)->textInterface();
    const std::pair<const char*, Query> characters[] = {
        {"before", &QAccessibleTextInterface::textBeforeOffset},
        {"at", &QAccessibleTextInterface::textAtOffset},
        {"after", &QAccessibleTextInterface::textAfterOffset}};
    for (const auto& [name, query] : characters)
        std::printf("char_%s_ms_%dmib %.4f\n", name, mebibytes,
                    medianMs(text, query, QAccessible::CharBoundary));
    std::printf("word_at_ms_%dmib %.3f\n", mebibytes,
                medianMs(text, &QAccessibleTextInterface::textAtOffset, QAccessible::WordBoundary));
    std::fflush(stdout);
}

} // namespace

} // namespace perfect

int main(int argc, char** argv) {
    using namespace perfect;
    QApplication application(argc, argv);
    // The sizes in MiB as arguments (default 1 and 16).
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QByteArray(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {1, 16};
    for (int mebibytes : sizes)
        measure(mebibytes);
}
