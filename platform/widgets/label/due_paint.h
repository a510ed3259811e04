// A widget that repaints often paints itself straight into its window's backing store and sends
// only its own pixels to the screen: no update request posted (and the dispatcher woken for it),
// no repaint of the window by Qt's repaint manager. It does so at most once per frame of its
// window (see FramePacer): a change asks for a paint, which happens at once when the window can
// take a frame, or else at the first yield that finds it can.
//
// Before its thread waits for events, in whichever event loop (the main one, a modal box's), the
// application paints everything still waiting, so what is on the screen then is exact.
#pragma once

class DuePaint {
public:
    DuePaint(const DuePaint&) = delete;
    DuePaint& operator=(const DuePaint&) = delete;

    // At a yield: paints each waiting widget whose window can take a frame now; the rest wait.
    static void paintDue();
    // Before the thread waits: paints every waiting widget, each once. Whether there was one.
    static bool paintAll();

protected:
    DuePaint() = default;
    ~DuePaint();

    // Asks for a paint: at once if the window can take a frame now, else when it can.
    void schedule();

private:
    // Whether the widget's window can take a new frame now.
    virtual bool frameDue() const = 0;
    virtual void paintNow() = 0;

    static bool paint(bool onlyDue);

    bool waiting_ = false; // a paint is asked for
    bool listed_ = false;  // in the list of widgets to look at
};
