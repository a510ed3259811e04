/*
 * Finds the program's window by title, feeds it input through xdotool, and reads back its state
 * with xwininfo, screen grabs and a private X connection. Window ids travel as the decimal strings
 * xdotool prints and are parsed to numbers where X itself is addressed. Nearly all waiting goes
 * through one polling loop, which also turns this process's event loop and stops when the program
 * ends. Keyboard input goes to whatever has the focus, so a click or an activation has to come
 * before the keys.
 */
#include "program_driver.h"

#include "stored_layout.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace perfect {

// These points are computed during static initialisation, so storedLayout() has to work before
// main creates an application object.
const QPoint edit1 = storedLayout().limitBox.center();
const QPoint button1 = storedLayout().button.center();
const QPoint memo2 = storedLayout().results.center();
const QPoint label1 = storedLayout().label.topLeft() + QPoint(4, storedLayout().label.height() / 2);

namespace {

const QRect label_area = storedLayout().labelArea();
// The results list's inside, less its border.
const QRect results_inside = storedLayout().results.adjusted(3, 3, -3, -3);

// `area` is relative to the window. The id must be decimal: the hexadecimal form that frameOf
// returns would parse as 0 here.
QImage grab(const QString& window, const QRect& area) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(window.toULongLong(), area.x(), area.y(), area.width(), area.height())
        .toImage();
}

// Dark means a grey value below 128 on the scale of 0 to 255, so faint edge pixels of smoothed
// text do not count.
bool inkInRow(const QImage& image, int y) {
    for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128)
            return true;
    return false;
}

} // namespace

QString tool(const QString& name, const QStringList& arguments) {
    QProcess process;
    process.start(name, arguments);
    // A tool that cannot be started also ends up here, not only one that hangs. Either way the
    // caller gets whatever was printed so far, often an empty string, and the exit code is not
    // looked at. This wait does not turn the event loop.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        qWarning() << name << arguments << "did not finish";
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QStringList at(const QString& window, QPoint point) {
    return {"mousemove", "--window", window, QString::number(point.x()),
            QString::number(point.y())};
}

QString xdotool(const QStringList& arguments) {
    return tool(QStringLiteral("xdotool"), arguments);
}

bool clickDelivered(int ms) {
    // Null when Qt runs on a platform other than X11, where there is no server connection to ask.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
        return false;
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    constexpr uint16_t buttons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 |
                                 XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
    for (QDeadlineTimer deadline(ms); !deadline.hasExpired(); QTest::qWait(1)) {
        // xcb allocates replies with malloc, hence the free. A missing reply counts as still held,
        // and the loop asks again until the deadline.
        const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr),
            &std::free);
        if (pointer && (pointer->mask & buttons) == 0)
            return true;
    }
    return false;
}

bool click(const QString& window, QPoint point) {
    // Move and press go in one xdotool command, so the pointer is in place when the button goes
    // down.
    xdotool(at(window, point) + QStringList{"click", "1"});
    return clickDelivered();
}

QRect reportedGeometry(const QString& window) {
    const QString info = tool(QStringLiteral("xwininfo"), {"-id", window});
    // Picks the number after a field's name: "Width: 696" gives 696, and a minus sign is kept for
    // windows partly off the screen. A field that is not found gives 0, so a vanished window reads
    // as an empty rectangle at the origin.
    const auto value = [&](const char* field) {
        const QRegularExpression pattern(QString::fromLatin1(field) +
                                         QStringLiteral(":\\s+(-?\\d+)"));
        return pattern.match(info).captured(1).toInt();
    };
    return {value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
            value("Height")};
}

QString frameOf(const QString& window) {
    // The id comes back in hexadecimal, which xwininfo accepts, or empty if the window is gone.
    // Without a window manager that adds frames, the parent is the root window.
    const QString tree = tool(QStringLiteral("xwininfo"), {"-tree", "-id", window});
    return QRegularExpression(QStringLiteral("Parent window id: (0x[0-9a-f]+)"))
        .match(tree)
        .captured(1);
}

Program::Program(const QString& path, const std::function<void(QProcess&)>& prepare) {
    process_.setProgram(path);
    // Has to run before start(), since a process takes its arguments and environment when it is
    // launched.
    if (prepare)
        prepare(process_);
    process_.start();
    process_.waitForStarted();
    window_ = findWindow(QStringLiteral("Form1"));
}

Program::~Program() {
    if (process_.state() == QProcess::NotRunning)
        return;
    // SIGKILL also ends a process stopped with SIGSTOP, which is how a paste test leaves one if a
    // check fails before it is resumed.
    process_.kill();
    process_.waitForFinished();
}

QString Program::windowNamed(const QString& title) const {
    if (process_.state() != QProcess::Running) // xdotool would take pid 0 for any process
        return {};
    // The title is escaped and anchored, so "Form1" becomes "^Form1$" and does not match a longer
    // title. Depth 2 still reaches a window inside its frame, the frame being a child of the root.
    // Of several matches the first line is taken.
    return xdotool({"search", "--all", "--onlyvisible", "--maxdepth", "2", "--pid",
                    QString::number(process_.processId()), "--name",
                    '^' + QRegularExpression::escape(title) + '$'})
        .section(u'\n', 0, 0);
}

bool Program::waitFor(const std::function<bool()>& condition, int ms) const {
    // The limit is counted in tries, 10000 ms being 200 of them, so time spent inside a slow
    // condition comes on top. Below 50 ms the condition is not looked at even once.
    for (int tries = 0; tries < ms / 50; ++tries) {
        if (condition())
            return true;
        if (process_.state() == QProcess::NotRunning)
            return false;
        // Turning the event loop here keeps the process state current and lets this process serve
        // clipboard requests meanwhile.
        QTest::qWait(50);
    }
    return false;
}

QString Program::findWindow(const QString& title) const {
    QString found;
    waitFor([&] { return !(found = windowNamed(title)).isEmpty(); });
    return found;
}

QString Program::otherWindow() const {
    if (process_.state() != QProcess::Running) // xdotool would take pid 0 for any process
        return {};
    // Any name at all, an empty one included.
    const QStringList shown =
        xdotool({"search", "--all", "--onlyvisible", "--maxdepth", "2", "--pid",
                 QString::number(process_.processId()), "--name", "^"})
            .split(u'\n', Qt::SkipEmptyParts);
    for (const QString& window : shown)
        if (window != window_)
            return window;
    return {};
}

QString Program::findOtherWindow() const {
    QString found;
    waitFor([&] { return !(found = otherWindow()).isEmpty(); });
    return found;
}

void Program::click(QPoint point) {
    // A click still held only warns, and the test goes on. The qualified name is needed because
    // the member function hides the free one.
    if (!perfect::click(window_, point))
        qWarning("the click was still held after 5 seconds");
}

void Program::type(const QString& text) {
    xdotool({"type", "--delay", "20", text});
}

void Program::key(const QString& keys) {
    xdotool({"key", keys});
}

void Program::close() {
    // Waits until the window is active, as the Alt+F4 that follows goes to whichever window has
    // the focus.
    xdotool({"windowactivate", "--sync", window_});
    key(QStringLiteral("alt+F4"));
}

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    // The 0 asks the server to create the atom if nobody has used the name yet.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A window-manager protocol message, as a window manager sends it.
void sendProtocol(xcb_connection_t* connection, xcb_window_t window, const char* protocol) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = atom(connection, protocol);
    message.data.data32[1] = XCB_CURRENT_TIME;
    message.data.data32[2] = window;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    // Without the flush the message could sit in xcb's buffer while the caller polls for an
    // answer.
    xcb_flush(connection);
}

} // namespace

// The program takes X events in order, so an answer to a ping sent after a message means that it
// has handled the message; the second ping comes after what handling it posted.
bool Program::closeRequestHandled() {
    return withConnection([&](xcb_connection_t* connection) {
        sendProtocol(connection, window_.toUInt(), "WM_DELETE_WINDOW");
        // The first answer is taken before the second ping is sent, so one answer cannot count for
        // both.
        return answersPing(connection) && answersPing(connection);
    });
}

bool Program::answersPing(int ms) {
    return withConnection(
        [&](xcb_connection_t* connection) { return answersPing(connection, ms); });
}

bool Program::withConnection(const std::function<bool(xcb_connection_t*)>& use) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // Set up before the error check because xcb_connect returns an object even on failure, and
    // that too must be released.
    const auto disconnect = qScopeGuard([connection] { xcb_disconnect(connection); });
    if (xcb_connection_has_error(connection))
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t answers = XCB_EVENT_MASK_STRUCTURE_NOTIFY; // where pings are answered
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &answers);
    return use(connection);
}

bool Program::answersPing(xcb_connection_t* connection, int ms) {
    const xcb_atom_t ping = atom(connection, "_NET_WM_PING");
    sendProtocol(connection, window_.toUInt(), "_NET_WM_PING");
    return waitFor(
        [&] {
            using Event = std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>;
            // Each look empties the queue up to the answer, freeing events as it goes.
            for (Event event(xcb_poll_for_event(connection), &std::free); event;
                 event.reset(xcb_poll_for_event(connection))) {
                const auto* answer = reinterpret_cast<xcb_client_message_event_t*>(event.get());
                // The top bit marks events sent by a client: a sent client message has type 161,
                // and 161 & 0x7f is 33, XCB_CLIENT_MESSAGE. Comparing the window as well passes
                // over other windows' answers.
                if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
                    answer->data.data32[0] == ping && answer->data.data32[2] == window_.toUInt())
                    return true;
            }
            return false;
        },
        ms);
}

void Program::answer(const QString& box) {
    xdotool({"windowactivate", "--sync", box, "key", "Return"});
}

bool Program::endsWithSuccess(int ms) {
    // The state is checked first because waitForFinished returns false for a process that has
    // already ended.
    const bool ended = process_.state() == QProcess::NotRunning || process_.waitForFinished(ms);
    return ended && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

void Program::startRun(const QString& limit) {
    // Nothing clears the box, so `limit` joins any text already in it.
    click(edit1);
    type(limit);
    click(button1);
}

void Program::startRunByKeys(const QString& limit, const QStringList& keys) {
    click(edit1);
    type(limit);
    // With the keys "Return" and "alt+F4" the command sends shift+Tab, Return, Return, alt+F4
    // without pauses.
    xdotool(QStringList{"key", "--delay", "0", "shift+Tab", "Return"} + keys);
}

// Read directly: `import` grabs the whole server meanwhile, and stalls it for good when the
// window goes away under it.
QByteArray Program::label() const {
    const QImage pixels = grab(window_, label_area);
    if (pixels.isNull()) // the window is gone
        return {};
    return QCryptographicHash::hash(QByteArrayView(pixels.constBits(), pixels.sizeInBytes()),
                                    QCryptographicHash::Md5);
}

bool Program::labelChangesFrom(const QByteArray& before) const {
    // An empty hash means no window, so it serves neither as a starting point nor as a change.
    return !before.isEmpty() && waitFor([&] {
        const QByteArray now = label();
        return !now.isEmpty() && now != before;
    });
}

bool Program::runGoesOn() const {
    return labelChangesFrom(label());
}

int Program::labelInkWidth() const {
    const QImage pixels = grab(window_, label_area);
    // Scans columns from the right, so the first dark pixel settles it: one in column 11 gives 12.
    // A blank label or a vanished window gives 0.
    for (int x = pixels.width() - 1; x >= 0; --x)
        for (int y = 0; y < pixels.height(); ++y)
            if (qGray(pixels.pixel(x, y)) < 128)
                return x + 1;
    return 0;
}

// Lines of text are bands of rows with dark pixels, blank rows between them.
int Program::resultLines() const {
    const QImage pixels = grab(window_, results_inside);
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < pixels.height(); ++y) {
        const bool ink = inkInRow(pixels, y);
        // Counts only the step from a blank row to an inked one: rows blank, ink, ink, blank, ink
        // make 2 lines.
        lines += ink && !inLine;
        inLine = ink;
    }
    return lines;
}

bool Program::viewable() const {
    // X calls a window viewable only while it and all its ancestors are mapped, so a minimised
    // window gives false, as does one that is gone.
    return tool(QStringLiteral("xwininfo"), {"-id", window_}).contains("IsViewable");
}

} // namespace perfect
