// Helpers for tests that drive the program as a process from outside, as a user would: real X
// input through xdotool, closing through the window manager, windows read back with xwininfo and
// xprop, the window's pixels through the X server.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

struct xcb_connection_t;

namespace perfect {

// The program as built.
inline const QString program = QStringLiteral(PERFECT_PROGRAM);

// Points of the window's client area, from the stored layout: in the limit box, on the button,
// in the results list and on the progress label's first character.
extern const QPoint edit1;
extern const QPoint button1;
extern const QPoint memo2;
extern const QPoint label1;

// xdotool's words that put the pointer at `point` of a window's client area.
QStringList at(const QString& window, QPoint point);

// Runs a command line tool to its end and returns its standard output.
QString tool(const QString& name, const QStringList& arguments);
QString xdotool(const QStringList& arguments);

// openbox's click-to-focus grab holds each click on a window (the server freezes the pointer)
// until openbox has seen it, while keys go straight through: keys sent right after a click could
// reach the window before it. Waits up to `ms` milliseconds until the server has let the last
// click go, no button being down any more; keys sent after that come after the click.
bool clickDelivered(int ms = 5000);
// A click at `point` of a window's client area, through the X server, waited for as above.
bool click(const QString& window, QPoint point);

// The rectangle xwininfo reports for a window: its position on the screen and its size.
QRect reportedGeometry(const QString& window);
// The window manager's frame around a client window: its parent.
QString frameOf(const QString& window);

// One started copy of the program and its main window.
class Program {
public:
    // `prepare` may set the process's arguments, environment or working directory first.
    explicit Program(const QString& path = program,
                     const std::function<void(QProcess&)>& prepare = {});
    ~Program();

    bool found() const { return !window_.isEmpty(); }
    QProcess& process() { return process_; }
    const QString& window() const { return window_; }

    // Waits up to `ms` milliseconds, looking every 50 ms, for `condition`; false if the program
    // ends first.
    bool waitFor(const std::function<bool()>& condition, int ms = 10000) const;

    // A visible top-level window of this process (not one of the controls' own X windows) whose
    // title is exactly `title`, or an empty string.
    QString windowNamed(const QString& title) const;
    // The same, waiting for it to appear.
    QString findWindow(const QString& title) const;
    // A visible window of this process other than the main one (an error box), or an empty
    // string.
    QString otherWindow() const;
    // The same, waiting for it to appear.
    QString findOtherWindow() const;

    // A click at a point of the window's client area, through the X server, delivered before
    // anything sent after it.
    void click(QPoint at);
    void type(const QString& text);
    void key(const QString& keys);
    // Alt+F4: openbox sends the focused window WM_DELETE_WINDOW.
    void close();
    // Sends the main window WM_DELETE_WINDOW, as the window manager does, and waits until the
    // program has handled it and what that posted: it has answered two _NET_WM_PINGs sent after
    // it, one after the other. False if an answer did not come within 10 seconds.
    bool closeRequestHandled();
    // Sends the main window a _NET_WM_PING, as a window manager asks whether a program hangs, and
    // waits up to `ms` milliseconds for the answer. The program handles X events in order, so
    // once it answers it has handled all input sent before.
    bool answersPing(int ms = 10000);
    void startRun(const QString& limit);
    // Types `limit`, then moves to the button and presses Enter, with `keys` in the same go.
    void startRunByKeys(const QString& limit, const QStringList& keys);
    // Answers an error box with Return, once the box has the keyboard.
    void answer(const QString& box);
    // Waits for the program to end by itself, normally and with status 0.
    bool endsWithSuccess(int ms = 60000);

    // The pixels where the progress label shows, hashed; empty once the window is gone.
    QByteArray label() const;
    // Waits for the label to show something else than `before`, the window still there.
    bool labelChangesFrom(const QByteArray& before) const;
    // The run goes on: the label moves while the program is still there.
    bool runGoesOn() const;
    // How far the progress label's text reaches: one past its rightmost dark column, in pixels
    // from the label's left edge.
    int labelInkWidth() const;
    // How many lines of text the results list shows.
    int resultLines() const;
    bool viewable() const;

private:
    // A connection of its own, on which the root window's structure events (where pings are
    // answered) come to us alone.
    bool withConnection(const std::function<bool(xcb_connection_t*)>& use);
    bool answersPing(xcb_connection_t* connection, int ms = 10000);

    QProcess process_;
    QString window_;
};

} // namespace perfect
