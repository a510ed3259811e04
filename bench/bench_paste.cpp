// Memory kept by pasting into the program's own window. Pastes a mebibyte of digits over the
// whole text of a control (Ctrl+A, Ctrl+V, as a user does) 30 times and prints "key value" lines:
//   edit_heap_N_kib, edit_rss_N_kib
//                           the heap in use and the resident set after N = 1, 2 and 30 pastes
//                           into the limit box (the second is the first to replace a mebibyte);
//   memo_heap_1_kib, ...    the same for the results list, the mebibyte there in lines of
//                           eight digits (Qt takes minutes to wrap one line that long).
//   scripts/with-xvfb.sh build-bench/bench/bench_paste
#include "Unit1.h"
#include "memory_use.h"
#include "platform/widgets/application.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QTimer>

#include <cstdio>

namespace perfect {

namespace {

void press(QWidget* control, Qt::Key key, char letter) {
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, Qt::ControlModifier, QString(QChar(letter - 'a' + 1)));
        QApplication::sendEvent(control, &event);
    }
}

// A mebibyte of digits, a different one each time, in lines of `line` characters.
QString mebibyte(int variant, int line) {
    QString text(1 << 20, QChar(u'0' + variant % 10));
    for (qsizetype end = line - 1; end < text.size(); end += line)
        text[end] = u'\n';
    return text;
}

void pasteInto(QWidget* control, const char* name, int line) {
    control->setFocus();
    for (int paste = 1; paste <= 30; ++paste) {
        QApplication::clipboard()->setText(mebibyte(paste, line));
        press(control, Qt::Key_A, 'a');
        press(control, Qt::Key_V, 'v');
        Application->ProcessMessages(); // paints, and whatever the paste left queued
        if (paste == 1 || paste == 2 || paste == 30)
            std::printf("%s_heap_%d_kib %ld\n%s_rss_%d_kib %ld\n", name, paste, heapKib(), name,
                        paste, rssKib());
        std::fflush(stdout);
    }
}

} // namespace

} // namespace perfect

int main(int argc, char** argv) {
    using namespace perfect;
    TApplication application(argc, argv);
    Application->CreateForm(Form1);
    Form1->show();
    QTimer::singleShot(0, [] {
        pasteInto(Form1->Edit1, "edit", 2 << 20); // one line
        Form1->Edit1->clear();
        pasteInto(Form1->Memo2, "memo", 9);
        Application->Terminate();
    });
    Application->Run();
}
