// What the window costs per candidate, side by side in one process and one X server:
//   naive   a plain QWidget with a QLabel, and per candidate one processEvents(), setText() and
//           adjustSize(): the loop one writes first;
//   window  the program's own window: Button1 of TForm1 pressed with a limit in Edit1, less the
//           same run in a window that does nothing (the arithmetic and the text conversions);
//   stock   the naive loop once more in a child process that leaves Qt as it comes (no
//           TApplication), for what the naive loop costs in a program that changes nothing;
//   floor   no toolkit at all: one label-sized image written to a window of its own per
//           candidate through a connection of its own (xcb_put_image, then the pending events
//           read), what any repaint of the label costs at least.
// Rounds alternate the three, so that a change in the machine's speed touches all alike. Prints
// "key value" lines: medians in microseconds per candidate, and their ratios.
//   scripts/with-xvfb.sh build-bench/bench/bench_window [candidates] [rounds]
// With --program-only it makes one run of the program's window alone, for a profiler:
//   strace -c -f build-bench/bench/bench_window --program-only 10000
#include "Unit1.h"
#include "median.h"
#include "null_window.h"
#include "platform/widgets/application.h"
#include "search/run.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace perfect {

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

// The X server's floor: per candidate one image of the label's size written to a window and the
// connection's pending events read, as a toolkit's repaint must at least do.
class FloorWindow {
public:
    explicit FloorWindow(QSize size) : connection_(xcb_connect(nullptr, nullptr)), size_(size) {
        if (xcb_connection_has_error(connection_))
            fail("the floor loop cannot connect to the X server");
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        depth_ = screen->root_depth;
        if (bitsPerPixel(depth_) != 32)
            fail("the floor loop needs a screen of 32 bits per pixel");
        window_ = xcb_generate_id(connection_);
        // Beside the naive loop's window, so that neither covers the other's label.
        const uint32_t values[] = {screen->black_pixel, 1,
                                   XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 900, 600,
                          uint16_t(size_.width()), uint16_t(size_.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        gc_ = xcb_generate_id(connection_);
        xcb_create_gc(connection_, gc_, window_, 0, nullptr);
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
        waitForExpose();
        pixels_.resize(std::size_t(size_.width()) * std::size_t(size_.height()));
    }
    ~FloorWindow() { xcb_disconnect(connection_); }
    FloorWindow(const FloorWindow&) = delete;
    FloorWindow& operator=(const FloorWindow&) = delete;

    double perCandidate(int candidates) {
        QElapsedTimer timer;
        timer.start();
        for (int candidate = 1; candidate <= candidates; ++candidate) {
            pixels_[std::size_t(candidate) % pixels_.size()] = uint32_t(candidate);
            xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_,
                          uint16_t(size_.width()), uint16_t(size_.height()), 0, 0, 0, depth_,
                          uint32_t(pixels_.size() * sizeof(uint32_t)),
                          reinterpret_cast<const uint8_t*>(pixels_.data()));
            xcb_flush(connection_);
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
                free(event);
        }
        // The last image drawn, so that the server's work is inside the time too.
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        return microseconds(timer, candidates);
    }

private:
    int bitsPerPixel(uint8_t depth) const {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
             xcb_format_next(&format))
            if (format.data->depth == depth)
                return format.data->bits_per_pixel;
        return 0;
    }

    void waitForExpose() {
        while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
            const bool exposed = (event->response_type & 0x7f) == XCB_EXPOSE;
            free(event);
            if (exposed)
                return;
        }
        fail("the floor loop's window was never shown");
    }

    xcb_connection_t* connection_;
    QSize size_;
    uint8_t depth_ = 0;
    xcb_window_t window_ = 0;
    xcb_gcontext_t gc_ = 0;
    std::vector<uint32_t> pixels_;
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
    // The label as wide as it is at the end of a run.
    FloorWindow floor(QFontMetrics(Form1->Label1->font())
                          .size(0, QString::number(candidates))
                          .expandedTo(QSize(1, 1)));
    std::vector<double> naiveUs, windowUs, stockUs, floorUs;
    for (int round = 0; round < rounds; ++round) {
        floorUs.push_back(floor.perCandidate(candidates));
        naiveUs.push_back(naive.perCandidate(candidates));
        windowUs.push_back(programPerCandidate(candidates));
        stockUs.push_back(stockPerCandidate(candidates));
        // The child's window covered ours for a while; let the repaints pass.
        waitUntilShown(*Form1);
    }
    print("naive_us", median(naiveUs));
    print("window_us", median(windowUs));
    print("stock_us", median(stockUs));
    print("floor_us", median(floorUs));
    print("window_per_naive", median(windowUs) / median(naiveUs));
    print("window_per_stock", median(windowUs) / median(stockUs));
    print("window_per_floor", median(windowUs) / median(floorUs));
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

} // namespace perfect

int main(int argc, char** argv) {
    using namespace perfect;
    if (argc > 1 && std::string(argv[1]) == "--stock")
        return stockMain(argc, argv);
    const bool programOnly = argc > 1 && std::string(argv[1]) == "--program-only";
    if (programOnly)
        --argc, ++argv;
    const int candidates = argument(argc, argv, 1, 3000);
    const int rounds = argument(argc, argv, 2, 7);
    startEnvironment();
    TApplication application(argc, argv);
    Application->CreateForm(Form1);
    QTimer::singleShot(0, [=] {
        if (programOnly) {
            waitUntilShown(*Form1);
            print("window_us", programPerCandidate(candidates));
        } else {
            measure(candidates, rounds);
        }
        Application->Terminate();
    });
    Application->Run();
}
