// A widget that repaints often paints itself when the thread next yields, straight into its
// window's backing store, and sends only its own pixels to the screen: no update request posted
// (and the dispatcher woken for it), no repaint of the window by Qt's repaint manager.
//
// The application paints what is due at every yield and before its thread waits for events, in
// whichever event loop (the main one, a modal box's), so no paint is ever left undone.
#pragma once

class DuePaint {
public:
    DuePaint(const DuePaint&) = delete;
    DuePaint& operator=(const DuePaint&) = delete;

    // Paints every widget that asked for it since the last call, each once.
    static void paintAll();

protected:
    DuePaint() = default;
    ~DuePaint();

    // Asks for paintDue() at the next paintAll().
    void schedule();

private:
    virtual void paintDue() = 0;

    bool scheduled_ = false;
};
