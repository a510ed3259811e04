// When a window can take a new frame. A widget that changes after every candidate sends its pixels
// to the window system at most once per display refresh: a person sees no more, and every frame
// more costs the window system (and, under Wayland, a wait for a free buffer). Under X the pace is
// the screen's refresh interval on a steady clock; under Wayland, the compositor's frame callback,
// which Qt hands on as an update request. Nothing here ever waits.
#pragma once

#include <QObject>

#include <chrono>
#include <functional>

class QWindow;

class FramePacer : public QObject {
public:
    using Clock = std::chrono::steady_clock;

    // The pacer of `window`, made at first use; it goes with the window. Under Wayland
    // `frameCame` is called when the compositor asks for the next frame.
    static FramePacer& of(QWindow* window, const std::function<void()>& frameCame);

    // Whether a new frame may be sent now: a refresh interval has passed since the last one, or,
    // under Wayland, the compositor has asked for the next frame (or is two intervals late).
    bool frameDue() const;
    // The window's pixels have just been sent.
    void presented();

    // The clock the intervals are measured on; an empty function restores the steady clock.
    static void setClock(std::function<Clock::time_point()> now);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FramePacer(QWindow* window, std::function<void()> frameCame);
    static Clock::time_point now();
    // The screen's refresh interval, 60 Hz where the screen does not say.
    Clock::duration refreshInterval() const;

    QWindow* window_;
    std::function<void()> frameCame_;
    Clock::duration interval_;
    Clock::time_point last_{};
    bool compositorFrames_; // Wayland: the compositor says when
    bool frameAsked_ = false;
    bool frameHere_ = true;
};
