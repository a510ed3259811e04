#include "program_driver.h"

#include "stored_layout.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

const QPoint edit1 = storedLayout().limitBox.center();
const QPoint button1 = storedLayout().button.center();

namespace {

const QRect label_area = storedLayout().labelArea();
// The results list's inside, less its border.
const QRect results_inside = storedLayout().results.adjusted(3, 3, -3, -3);

QImage grab(const QString& window, const QRect& area) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(window.toULongLong(), area.x(), area.y(), area.width(), area.height())
        .toImage();
}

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
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
        return false;
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    constexpr uint16_t buttons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 |
                                 XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
    for (QDeadlineTimer deadline(ms); !deadline.hasExpired(); QTest::qWait(1)) {
        const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr),
            &std::free);
        if (pointer && (pointer->mask & buttons) == 0)
            return true;
    }
    return false;
}

bool click(const QString& window, QPoint point) {
    xdotool(at(window, point) + QStringList{"click", "1"});
    return clickDelivered();
}

QRect reportedGeometry(const QString& window) {
    const QString info = tool(QStringLiteral("xwininfo"), {"-id", window});
    const auto value = [&](const char* field) {
        const QRegularExpression pattern(QString::fromLatin1(field) +
                                         QStringLiteral(":\\s+(-?\\d+)"));
        return pattern.match(info).captured(1).toInt();
    };
    return {value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
            value("Height")};
}

QString frameOf(const QString& window) {
    const QString tree = tool(QStringLiteral("xwininfo"), {"-tree", "-id", window});
    return QRegularExpression(QStringLiteral("Parent window id: (0x[0-9a-f]+)"))
        .match(tree)
        .captured(1);
}

Program::Program(const QString& path, const std::function<void(QProcess&)>& prepare) {
    process_.setProgram(path);
    if (prepare)
        prepare(process_);
    process_.start();
    process_.waitForStarted();
    window_ = findWindow(QStringLiteral("Form1"));
}

Program::~Program() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.kill();
    process_.waitForFinished();
}

QString Program::windowNamed(const QString& title) const {
    if (process_.state() != QProcess::Running) // xdotool would take pid 0 for any process
        return {};
    return xdotool({"search", "--all", "--onlyvisible", "--pid",
                    QString::number(process_.processId()), "--name",
                    '^' + QRegularExpression::escape(title) + '$'})
        .section(u'\n', 0, 0);
}

bool Program::waitFor(const std::function<bool()>& condition) const {
    for (int tries = 0; tries < 200; ++tries) {
        if (condition())
            return true;
        if (process_.state() == QProcess::NotRunning)
            return false;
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
    const QStringList shown = xdotool({"search", "--all", "--onlyvisible", "--pid",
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
    if (!::click(window_, point))
        qWarning("the click was still held after 5 seconds");
}

void Program::type(const QString& text) {
    xdotool({"type", "--delay", "20", text});
}

void Program::key(const QString& keys) {
    xdotool({"key", keys});
}

void Program::close() {
    xdotool({"windowactivate", "--sync", window_});
    key(QStringLiteral("alt+F4"));
}

void Program::requestClose() {
    tool(QStringLiteral("wmctrl"), {"-i", "-c", window_});
}

void Program::startRun(const QString& limit) {
    click(edit1);
    type(limit);
    click(button1);
}

// Read directly: `import` grabs the whole server meanwhile, and stalls it for good when the
// window goes away under it.
QByteArray Program::label() const {
    const QImage pixels = grab(window_, label_area);
    return QCryptographicHash::hash(QByteArrayView(pixels.constBits(), pixels.sizeInBytes()),
                                    QCryptographicHash::Md5);
}

bool Program::labelChangesFrom(const QByteArray& before, int every) const {
    for (QDeadlineTimer deadline(5000); !deadline.hasExpired(); QTest::qWait(every))
        if (label() != before)
            return true;
    return false;
}

// Lines of text are bands of rows with dark pixels, blank rows between them.
int Program::resultLines() const {
    const QImage pixels = grab(window_, results_inside);
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < pixels.height(); ++y) {
        const bool ink = inkInRow(pixels, y);
        lines += ink && !inLine;
        inLine = ink;
    }
    return lines;
}

bool Program::viewable() const {
    return tool(QStringLiteral("xwininfo"), {"-id", window_}).contains("IsViewable");
}
