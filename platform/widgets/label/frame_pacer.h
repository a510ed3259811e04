// When a widget that changes far more often than a screen can show is repainted: at most once per
// display refresh of its window. A person sees no more, and every frame more costs the window
// system (and, under Wayland, a wait for a free buffer). Under X the pace is the screen's refresh
// interval on a steady clock; under Wayland, the compositor's frame callback, which Qt hands on as
// an update request.
//
// A change is presented at once when a frame is due, else at the first pass of an event loop that
// finds one due (a run's yield, say), and at the latest before the thread waits for events, so
// that what the screen shows then is exact. Nothing here ever waits.
#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

class QWidget;
class QWindow;

namespace perfect {

class FramePacer : public QObject {
public:
    using Clock = std::chrono::steady_clock;

    // Paces the changes of `widget`; `present` sends one to the screen (a repaint, and whatever
    // else goes out once a frame).
    FramePacer(const QWidget* widget, std::function<void()> present);

    // The widget changed: presented now if a frame is due, else later.
    void changed();

    // The clock the intervals are measured on; an empty function restores the steady clock.
    static void setClock(std::function<Clock::time_point()> now);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether a new frame may be sent now: a refresh interval has passed since the last one, or,
    // under Wayland, the compositor has asked for the next frame (or is two intervals late).
    bool frameDue() const;
    void presentNow();
    // A frame has just been sent to `window`.
    void presented(QWindow* window);
    static Clock::time_point now();
    // The screen's refresh interval, 60 Hz where the screen does not say.
    static Clock::duration refreshInterval(const QWindow& window);

    const QWidget* widget_;
    std::function<void()> present_;
    QPointer<QWindow> window_; // the window of the last frame
    Clock::duration interval_{};
    Clock::time_point last_{};
    const bool compositorFrames_; // Wayland: the compositor says when
    bool waiting_ = false;        // a change waits for its frame
    bool frameAsked_ = false;
    bool frameHere_ = true;
};

} // namespace perfect
