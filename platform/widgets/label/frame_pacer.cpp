#include "platform/widgets/label/frame_pacer.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {

std::function<FramePacer::Clock::time_point()>& test_clock() {
    static std::function<FramePacer::Clock::time_point()> now;
    return now;
}

} // namespace

FramePacer::FramePacer(QWindow* window, std::function<void()> frameCame)
    : QObject(window), window_(window), frameCame_(std::move(frameCame)),
      interval_(refreshInterval()),
      compositorFrames_(QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    window->installEventFilter(this);
}

FramePacer& FramePacer::of(QWindow* window, const std::function<void()>& frameCame) {
    static QList<FramePacer*> pacers; // one a window that paints itself: the main form's
    for (FramePacer* pacer : std::as_const(pacers))
        if (pacer->window_ == window)
            return *pacer;
    auto* pacer = new FramePacer(window, frameCame);
    pacers.append(pacer);
    connect(pacer, &QObject::destroyed, [pacer] { pacers.removeOne(pacer); });
    return *pacer;
}

bool FramePacer::frameDue() const {
    const Clock::duration since = now() - last_;
    if (compositorFrames_)
        return frameHere_ || since >= 2 * interval_;
    return since >= interval_;
}

void FramePacer::presented() {
    last_ = now();
    interval_ = refreshInterval(); // the window may have moved to another screen
    if (!compositorFrames_)
        return;
    // Qt asks the compositor for a frame callback with every buffer it commits, and delivers the
    // update request once it comes.
    frameHere_ = false;
    frameAsked_ = true;
    window_->requestUpdate();
}

void FramePacer::setClock(std::function<Clock::time_point()> now) {
    test_clock() = std::move(now);
}

// The update request asked for above is the compositor's go-ahead for the next frame, nothing
// else: let through, it would have Qt repaint the whole form.
bool FramePacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || event->type() != QEvent::UpdateRequest || !frameAsked_)
        return false;
    frameAsked_ = false;
    frameHere_ = true;
    if (frameCame_)
        frameCame_();
    return true;
}

FramePacer::Clock::time_point FramePacer::now() {
    const auto& clock = test_clock();
    return clock ? clock() : Clock::now();
}

FramePacer::Clock::duration FramePacer::refreshInterval() const {
    const qreal hertz = window_->screen() ? window_->screen()->refreshRate() : 0;
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<qreal>(1.0 / (hertz >= 1 ? hertz : 60)));
}
