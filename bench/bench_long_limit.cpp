// The limit box holding a long text: what the idle program costs with it focused, and how soon
// typing, selecting and deleting in it are answered. Prints "key value" lines:
//   idle_ticks_<N>mib      processor time (user + system, in clock ticks of /proc) that the
//                          program takes over 5 s of doing nothing, the box focused and holding
//                          N MiB of digits (0: empty), its caret blinking
//   idle_us_<N>mib         the same in microseconds, as the scheduler counts it
//   <action>_ms_<N>mib     from the key (sent as the window system sends it) to the box repainted
//                          and the queue empty: type (a digit at the end), select_all (Ctrl+A),
//                          delete (Delete on the whole selection), undo (Ctrl+Z), type_start
//                          and delete_start (a digit typed, and one deleted, at the start),
//                          word_right and word_left (Ctrl+Right from the start, Ctrl+Left from
//                          the end, over the one word), home, end, double_click (in the box's
//                          middle), paste (Ctrl+V of the text over it all) and type_pasted (a
//                          digit typed at the end just after)
//   <action>_after_zw_ms_<N>mib   the same for paste, type, left, right and word_right in a
//                          box that held 10^6 zero-width spaces before the digits were pasted
//   <action>_letters_ms_<N>mib    paste, word_right and word_left over as many letters é
//   scripts/with-xvfb.sh build-bench/bench/bench_long_limit [MiB ...]
#include "Unit1.h"
#include "platform/widgets/application.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace perfect {

namespace {

// utime + stime of this process, in clock ticks.
long processorTicks() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLong() + fields.value(12).toLong();
}

// Time this process has run on a processor, in nanoseconds (the scheduler's own count, finer
// than the ticks).
long long processorNs() {
    QFile stat(QStringLiteral("/proc/self/schedstat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    return stat.readAll().split(' ').value(0).toLongLong();
}

// Runs the event loop for `ms` milliseconds.
void idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A key as the window system delivers it, then everything it leads to, painting included.
double answerMs(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QElapsedTimer timer;
    timer.start();
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, modifiers, text);
        QApplication::sendEvent(Form1->Edit1, &event);
    }
    Form1->Edit1->repaint();
    Application->ProcessMessages();
    return double(timer.nsecsElapsed()) / 1e6;
}

// A double click in the middle of the box, likewise.
double doubleClickMs() {
    TEdit* box = Form1->Edit1;
    const QPointF at = box->rect().center();
    const QPointF global = box->mapToGlobal(at);
    QElapsedTimer timer;
    timer.start();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global, Qt::LeftButton, held, {});
        QApplication::sendEvent(box, &event);
    }
    box->repaint();
    Application->ProcessMessages();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Ctrl+V of `text` over all that the box holds.
double pasteMs(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    Form1->Edit1->selectAll();
    return answerMs(Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
}

// What a step must have left in the box; the benchmark stops where it did not, since its figure
// would be of something else.
void expect(bool held, const char* what) {
    if (held)
        return;
    std::fprintf(stderr, "bench_long_limit: %s\n", what);
    std::exit(1);
}

void measureMoves(int mebibytes);

void measure(int mebibytes) {
    TEdit* box = Form1->Edit1;
    const qsizetype size = qsizetype(mebibytes) << 20;
    box->setText(QString(size, u'7'));
    box->setFocus();
    idle(500); // the focus in (which selects all), painted, the caret blinking
    box->end(false);
    idle(500);
    expect(box->hasFocus() && !box->hasSelectedText() && box->cursorPosition() == size,
           "the caret at the end of the text, nothing selected");
    const long before = processorTicks();
    const long long beforeNs = processorNs();
    idle(5000);
    std::printf("idle_ticks_%dmib %ld\n", mebibytes, processorTicks() - before);
    std::printf("idle_us_%dmib %lld\n", mebibytes, (processorNs() - beforeNs) / 1000);
    std::printf("type_ms_%dmib %.1f\n", mebibytes, answerMs(Qt::Key_5, {}, QStringLiteral("5")));
    expect(box->text().size() == size + 1 && box->text().endsWith(u'5'),
           "a digit typed at the end");
    std::printf("select_all_ms_%dmib %.1f\n", mebibytes,
                answerMs(Qt::Key_A, Qt::ControlModifier, QString(QChar(1))));
    expect(box->selectionLength() == size + 1, "all selected");
    std::printf("delete_ms_%dmib %.1f\n", mebibytes, answerMs(Qt::Key_Delete, {}, {}));
    expect(box->text().isEmpty(), "all deleted");
    std::printf("undo_ms_%dmib %.1f\n", mebibytes,
                answerMs(Qt::Key_Z, Qt::ControlModifier, QString(QChar(26))));
    expect(box->text().size() == size + 1, "all back");
    // At the start, where every character after the caret moves.
    // (The text is not kept here: a copy would make the box copy its own at the next key.)
    box->home(false);
    std::printf("type_start_ms_%dmib %.1f\n", mebibytes,
                answerMs(Qt::Key_4, {}, QStringLiteral("4")));
    expect(box->text().size() == size + 2 && box->text().startsWith(u'4'), "a digit typed first");
    box->home(false);
    std::printf("delete_start_ms_%dmib %.1f\n", mebibytes, answerMs(Qt::Key_Delete, {}, {}));
    expect(box->text().size() == size + 1 && !box->text().startsWith(u'4'), "the first deleted");
    measureMoves(mebibytes);
    std::fflush(stdout);
}

// The steps over the one long word, and a paste of it, then the same in a box that held
// zero-width spaces first, whose stretch must follow the text back down.
void measureMoves(int mebibytes) {
    TEdit* box = Form1->Edit1;
    const qsizetype size = box->text().size();
    const auto print = [mebibytes](const char* action, const char* suffix, double ms) {
        std::printf("%s%s_ms_%dmib %.1f\n", action, suffix, mebibytes, ms);
    };
    box->home(false);
    print("word_right", "", answerMs(Qt::Key_Right, Qt::ControlModifier, {}));
    expect(box->cursorPosition() == size, "Ctrl+Right over the word to the end");
    print("word_left", "", answerMs(Qt::Key_Left, Qt::ControlModifier, {}));
    expect(box->cursorPosition() == 0, "Ctrl+Left back to the start");
    print("end", "", answerMs(Qt::Key_End, {}, {}));
    print("home", "", answerMs(Qt::Key_Home, {}, {}));
    print("double_click", "", doubleClickMs());
    expect(box->selectionLength() == size, "the word selected");
    const QString digits(size, u'7');
    print("paste", "", pasteMs(digits));
    print("type_pasted", "", answerMs(Qt::Key_5, {}, QStringLiteral("5")));
    expect(box->text().size() == size + 1, "pasted, and a digit typed");
    box->setText(QString(1'000'000, QChar(0x200b)));
    box->repaint(); // laid out: the stretch grows until it fills the box
    print("paste", "_after_zw", pasteMs(digits));
    print("type", "_after_zw", answerMs(Qt::Key_5, {}, QStringLiteral("5")));
    print("left", "_after_zw", answerMs(Qt::Key_Left, {}, {}));
    print("right", "_after_zw", answerMs(Qt::Key_Right, {}, {}));
    box->home(false);
    print("word_right", "_after_zw", answerMs(Qt::Key_Right, Qt::ControlModifier, {}));
    expect(box->cursorPosition() == size + 1, "Ctrl+Right over the pasted digits");
    // A word of letters above ASCII, which the word steps tell as quickly as digits.
    print("paste", "_letters", pasteMs(QString(size, QChar(0xe9))));
    box->home(false);
    print("word_right", "_letters", answerMs(Qt::Key_Right, Qt::ControlModifier, {}));
    expect(box->cursorPosition() == size, "Ctrl+Right over the letters");
    print("word_left", "_letters", answerMs(Qt::Key_Left, Qt::ControlModifier, {}));
    expect(box->cursorPosition() == 0, "Ctrl+Left back over the letters");
}

} // namespace

} // namespace perfect

int main(int argc, char** argv) {
    using namespace perfect;
    TApplication application(argc, argv);
    Application->CreateForm(Form1);
    Form1->show();
    Form1->activateWindow();
    // The sizes in MiB as arguments (default 0, 1 and 16).
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QByteArray(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {0, 1, 16};
    QTimer::singleShot(0, [sizes] {
        for (int mebibytes : sizes)
            measure(mebibytes);
        Application->Terminate();
    });
    Application->Run();
}
