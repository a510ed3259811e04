// What the window costs per candidate, side by side in one process and one X server:
//   naive   a plain QWidget with a QLabel, and per candidate one processEvents(), setText() and
//           adjustSize(): the loop one writes first;
//   window  the program's own window: Button1 of TForm1 pressed with a limit in Edit1, less the
//           same run in a window that does nothing (the arithmetic and the text conversions);
//   stock   the naive loop once more in a child process that leaves Qt as it comes (no
//           TApplication), for what the naive loop costs in a program that changes nothing.
// Rounds alternate the three, so that a change in the machine's speed touches all alike. Prints
// "key value" lines: medians in microseconds per candidate, and their ratios.
//   scripts/with-xvfb.sh build-bench/bench/bench_window [candidates] [rounds]
#include "Unit1.h"
#include "median.h"
#include "null_window.h"
#include "platform/application.h"
#include "search/run.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Below the program's window, so that neither covers the other's label.
constexpr QPoint naive_position{192, 600};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "bench_window: %s\n", what);
    std::exit(1);
}

// Lets the window system map and paint `widget`, then lets the first paints settle.
void waitUntilShown(QWidget& widget) {
    QElapsedTimer waited;
    waited.start();
    while (!(widget.windowHandle() && widget.windowHandle()->isExposed())) {
        if (waited.elapsed() > 5000)
            fail("a window was never shown");
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    for (waited.restart(); waited.elapsed() < 100; QThread::msleep(1))
        QCoreApplication::processEvents();
}

double microseconds(const QElapsedTimer& timer, int candidates) {
    return double(timer.nsecsElapsed()) / 1e3 / candidates;
}

// The loop one writes first.
class NaiveWindow {
public:
    NaiveWindow() : label_(QStringLiteral("Label1"), &window_) {
        window_.setWindowTitle(QStringLiteral("naive"));
        window_.setGeometry(QRect(naive_position, QSize(696, 440)));
        // The program's label font, so that both draw the same glyphs.
        QFont font(QStringLiteral("DejaVu Sans Condensed"));
        font.setPixelSize(11);
        label_.setFont(font);
        label_.move(200, 280);
        window_.show();
        waitUntilShown(window_);
    }

    double perCandidate(int candidates) {
        QElapsedTimer timer;
        timer.start();
        for (int candidate = 1; candidate <= candidates; ++candidate) {
            QCoreApplication::processEvents();
            label_.setText(QString::number(candidate));
            label_.adjustSize();
        }
        return microseconds(timer, candidates);
    }

private:
    QWidget window_;
    QLabel label_;
};

// The run as the button starts it, less the same run in the window that does nothing.
double programPerCandidate(int candidates) {
    Form1->Edit1->setText(QString::number(candidates));
    QElapsedTimer timer;
    timer.start();
    Form1->Button1->Click();
    const double whole = microseconds(timer, candidates);
    NullWindow nothing(std::to_string(candidates));
    timer.restart();
    run_search(nothing);
    return whole - microseconds(timer, candidates);
}

// The environment this process started with, before TApplication set Qt up its own way.
QProcessEnvironment& startEnvironment() {
    static QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    return environment;
}

// The naive loop in a child process with Qt's default set-up; it prints its own figure.
double stockPerCandidate(int candidates) {
    QProcess child;
    child.setProcessEnvironment(startEnvironment());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--stock"), QString::number(candidates)});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        fail("the stock naive loop failed");
    bool ok = false;
    const double figure = child.readAllStandardOutput().trimmed().toDouble(&ok);
    if (!ok)
        fail("the stock naive loop printed no figure");
    return figure;
}

void print(const char* key, double value) {
    std::printf("%s %.3f\n", key, value);
}

void measure(int candidates, int rounds) {
    waitUntilShown(*Form1);
    NaiveWindow naive;
    std::vector<double> naiveUs, windowUs, stockUs;
    for (int round = 0; round < rounds; ++round) {
        naiveUs.push_back(naive.perCandidate(candidates));
        windowUs.push_back(programPerCandidate(candidates));
        stockUs.push_back(stockPerCandidate(candidates));
        // The child's window covered ours for a while; let the repaints pass.
        waitUntilShown(*Form1);
    }
    print("naive_us", median(naiveUs));
    print("window_us", median(windowUs));
    print("stock_us", median(stockUs));
    print("window_per_naive", median(windowUs) / median(naiveUs));
    print("window_per_stock", median(windowUs) / median(stockUs));
}

int argument(int argc, char** argv, int index, int fallback) {
    return argc > index ? std::atoi(argv[index]) : fallback;
}

int stockMain(int argc, char** argv) {
    QApplication application(argc, argv);
    NaiveWindow naive;
    std::printf("%.3f\n", naive.perCandidate(argument(argc, argv, 2, 3000)));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--stock")
        return stockMain(argc, argv);
    const int candidates = argument(argc, argv, 1, 3000);
    const int rounds = argument(argc, argv, 2, 7);
    startEnvironment();
    TApplication application(argc, argv);
    Application->CreateForm(Form1);
    QTimer::singleShot(0, [=] {
        measure(candidates, rounds);
        Application->Terminate();
    });
    Application->Run();
}
