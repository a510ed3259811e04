#include "platform/widgets/label/frame_pacer.h"

#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace perfect {

namespace {

std::function<FramePacer::Clock::time_point()>& test_clock() {
    static std::function<FramePacer::Clock::time_point()> now;
    return now;
}

QWindow* window_of(const QWidget& widget) {
    return widget.window()->windowHandle();
}

} // namespace

FramePacer::FramePacer(const QWidget* widget, std::function<void()> present)
    : widget_(widget), present_(std::move(present)),
      compositorFrames_(QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    // Every pass of every event loop (a yield's, a modal box's) begins with `awake`; a loop that
    // is about to wait says so first. Qt's Wayland plugin sends what it has queued for the
    // compositor at that same signal, before this: a frame sent then wakes the loop at once, for
    // the plugin to send it too.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] {
        if (waiting_ && frameDue())
            presentNow();
    });
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this, dispatcher] {
        if (!waiting_)
            return;
        presentNow();
        dispatcher->wakeUp();
    });
}

void FramePacer::changed() {
    if (frameDue())
        presentNow();
    else
        waiting_ = true;
}

void FramePacer::setClock(std::function<Clock::time_point()> now) {
    test_clock() = std::move(now);
}

bool FramePacer::frameDue() const {
    const QWindow* window = window_of(*widget_);
    if (!window || window != window_)
        return true;
    const Clock::duration since = now() - last_;
    if (compositorFrames_)
        return frameHere_ || since >= 2 * interval_;
    return since >= interval_;
}

void FramePacer::presentNow() {
    waiting_ = false;
    present_();
    if (QWindow* window = window_of(*widget_))
        presented(window);
}

void FramePacer::presented(QWindow* window) {
    if (window != window_) {
        if (window_)
            window_->removeEventFilter(this);
        window_ = window;
        window->installEventFilter(this);
        frameAsked_ = false;
    }
    last_ = now();
    interval_ = refreshInterval(*window); // the window may have moved to another screen
    if (!compositorFrames_)
        return;
    // Qt asks the compositor for a frame callback with every buffer it commits, and delivers the
    // update request once it comes.
    frameHere_ = false;
    frameAsked_ = true;
    window->requestUpdate();
}

// The update request asked for above is the compositor's go-ahead for the next frame, nothing
// else: let through, it would have Qt repaint the whole window.
bool FramePacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || event->type() != QEvent::UpdateRequest || !frameAsked_)
        return false;
    frameAsked_ = false;
    frameHere_ = true;
    if (waiting_)
        presentNow();
    return true;
}

FramePacer::Clock::time_point FramePacer::now() {
    const auto& clock = test_clock();
    return clock ? clock() : Clock::now();
}

FramePacer::Clock::duration FramePacer::refreshInterval(const QWindow& window) {
    const qreal hertz = window.screen() ? window.screen()->refreshRate() : 0;
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<qreal>(1.0 / (hertz >= 1 ? hertz : 60)));
}

} // namespace perfect
