// The limit box holding a long text: what the idle program costs with it focused, and how soon
// typing, selecting and deleting in it are answered. Prints "key value" lines:
//   idle_ticks_<N>mib      processor time (user + system, in clock ticks of /proc) that the
//                          program takes over 5 s of doing nothing, the box focused and holding
//                          N MiB of digits (0: empty), its caret blinking
//   idle_us_<N>mib         the same in microseconds, as the scheduler counts it
//   <action>_ms_<N>mib     from the key (sent as the window system sends it) to the box repainted
//                          and the queue empty: type (a digit at the end), select_all (Ctrl+A),
//                          delete (Delete on the whole selection), undo (Ctrl+Z)
//   scripts/with-xvfb.sh build-bench/bench/bench_long_limit [MiB ...]
#include "Unit1.h"
#include "platform/widgets/application.h"

#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>

#include <cstdio>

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

void measure(int mebibytes) {
    Form1->Edit1->setText(QString(mebibytes << 20, u'7'));
    Form1->Edit1->setFocus();
    Form1->Edit1->end(false);
    idle(500); // settled: painted once, the caret blinking
    const long before = processorTicks();
    const long long beforeNs = processorNs();
    idle(5000);
    std::printf("idle_ticks_%dmib %ld\n", mebibytes, processorTicks() - before);
    std::printf("idle_us_%dmib %lld\n", mebibytes, (processorNs() - beforeNs) / 1000);
    std::printf("type_ms_%dmib %.1f\n", mebibytes, answerMs(Qt::Key_5, {}, QStringLiteral("5")));
    std::printf("select_all_ms_%dmib %.1f\n", mebibytes,
                answerMs(Qt::Key_A, Qt::ControlModifier, QString(QChar(1))));
    std::printf("delete_ms_%dmib %.1f\n", mebibytes, answerMs(Qt::Key_Delete, {}, {}));
    std::printf("undo_ms_%dmib %.1f\n", mebibytes,
                answerMs(Qt::Key_Z, Qt::ControlModifier, QString(QChar(26))));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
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
