// Times whole runs inside one process, on whichever window system Qt opens (X or Wayland), where
// nothing from outside can click: the program's window or the straight port's is shown, the
// limit put in its box, and each run timed from the click on the button until the thread would
// first wait for events after it, everything it drew sent to the window system by then. Prints
// one line of milliseconds per run.
//   bench_run program|port LIMIT [RUNS]
//   scripts/with-weston.sh build-bench/bench/bench_run program 100000 3
#include "Unit1.h"
#include "platform/widgets/application.h"
#include "straight_port.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace perfect {

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "bench_run: %s\n", what);
    std::exit(1);
}

// Turns the event loop until the window is on the screen and a second has passed quietly.
void settle(QWidget& window) {
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed())) {
        if (waited.elapsed() > 10000)
            fail("the window was never shown");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
}

// Milliseconds from the click until the event loop is about to wait again.
double timeRun(QAbstractButton& button) {
    QEventLoop loop;
    QElapsedTimer clock;
    double elapsed = -1;
    const auto done = QObject::connect(QAbstractEventDispatcher::instance(),
                                       &QAbstractEventDispatcher::aboutToBlock, [&] {
                                           if (!clock.isValid() || elapsed >= 0)
                                               return;
                                           elapsed = double(clock.nsecsElapsed()) / 1e6;
                                           loop.quit();
                                       });
    QTimer::singleShot(0, &loop, [&] {
        clock.start();
        button.click();
    });
    loop.exec();
    QObject::disconnect(done);
    return elapsed;
}

template <class Window> void runs(Window& window, QAbstractButton& button, int count) {
    settle(window);
    for (int i = 0; i < count; ++i) {
        std::printf("%.1f\n", timeRun(button));
        std::fflush(stdout);
    }
}

} // namespace

} // namespace perfect

int main(int argc, char** argv) {
    using namespace perfect;
    if (argc < 3)
        fail("usage: bench_run program|port LIMIT [RUNS]");
    const bool program = std::strcmp(argv[1], "program") == 0;
    const QString limit = QString::fromLatin1(argv[2]);
    const int count = argc > 3 ? std::atoi(argv[3]) : 1;
    int arguments = 1;
    if (program) {
        TApplication application(arguments, argv);
        Application->Initialize();
        Application->CreateForm(Form1);
        Form1->show();
        Form1->Edit1->setText(limit);
        runs(*Form1, *Form1->Button1, count);
        return 0;
    }
    QApplication application(arguments, argv);
    StraightPort window;
    window.show();
    window.limit().setText(limit);
    runs(window, window.button(), count);
}
