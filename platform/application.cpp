#include "platform/application.h"

#include "platform/convert.h"
#include "platform/shell_rules.h"

#include <QAbstractEventDispatcher>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QImageReader>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTextLayout>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

TApplication* Application = nullptr;

namespace {

// A message Qt logged while the application was being constructed.
struct HeldMessage {
    QtMsgType type;
    const char* category; // Qt's categories are string literals
    QString text;
};

// A file name fit for a line of its own: control characters (a line break, say) shown as '?'.
std::string one_line(QString name) {
    for (QChar& c : name)
        if (c.category() == QChar::Other_Control)
            c = u'?';
    return name.toStdString();
}

// The executable's path. Qt finds no QString for a name that is not valid UTF-8 (decoded, it no
// longer names the file); the name as the program was started still makes a title.
QString executable_path(const char* started_as) {
    const QString path = QCoreApplication::applicationFilePath();
    return path.isEmpty() && started_as ? QFile::decodeName(started_as) : path;
}

QtMessageHandler qt_handler = nullptr;
QList<HeldMessage> held_messages;
std::string program_name = "program";

// Qt's platform plugin ends a start without a display with a fatal message and abort(): say in
// one line what is wrong instead, and leave with status 1.
[[noreturn]] void fail_start(const QString& fatal) {
    QString reason = fatal.section(u'\n', 0, 0);
    for (const HeldMessage& message : held_messages)
        if (QByteArrayView(message.category).startsWith("qt.qpa")) {
            reason = message.text;
            break;
        }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        reason = QStringLiteral("no display to open it on (DISPLAY is not set)");
    std::fprintf(stderr, "%s: cannot open the window: %s\n", program_name.c_str(),
                 qUtf8Printable(reason));
    // Nothing is half-built that needs tearing down; the exit handlers would only trip over
    // the unfinished QApplication.
    std::_Exit(1);
}

void startup_handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg)
        fail_start(text);
    held_messages.append({type, context.category, text});
}

ShowRequest platform_show_request() {
#ifdef Q_OS_WIN
    STARTUPINFOW info{};
    info.cb = sizeof info;
    GetStartupInfoW(&info);
    if (!(info.dwFlags & STARTF_USESHOWWINDOW))
        return ShowRequest::None;
    if (info.wShowWindow == SW_SHOWMAXIMIZED)
        return ShowRequest::Maximized;
    if (info.wShowWindow == SW_SHOWMINNOACTIVE)
        return ShowRequest::MinimizedNoActivate;
    return ShowRequest::Other;
#else
    // X11 and Wayland hand a new process no show state.
    return ShowRequest::None;
#endif
}

QString message_of(const std::exception& error) {
    // EConvertError keeps its message as bytes, NUL characters of the input included.
    if (const auto* convert = dynamic_cast<const EConvertError*>(&error))
        return QString::fromUtf8(convert->message().data(), qsizetype(convert->message().size()));
    return QString::fromUtf8(error.what());
}

// The message as the error box draws it: in lines that fit a third of the screen's width (broken
// between words where it can, anywhere else) and at most a third of its height, the middle left
// out beyond that. So a huge message neither pushes the OK button off the screen, nor takes
// seconds to lay out, nor is cut off at the box's edge.
QString fitted_message(const QString& message, const QFont& font, const QRect& screen) {
    const QFontMetrics metrics(font);
    // Narrow enough that the box's own wrapping (from half the screen's width on) never starts.
    const int width = qMin(screen.width() / 3, 400);
    const int max_lines = qMax(screen.height() / 3 / metrics.lineSpacing(), 3);
    // Cut by characters first, so that a megabyte is never laid out.
    QString text = elide_middle(message, qsizetype(max_lines) *
                                             (width / qMax(metrics.averageCharWidth(), 1) + 1));
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    // The spaces (and separators) where a line was broken: the break stands in for them.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        while (!lines[i].isEmpty() && lines[i].back().isSpace())
            lines[i].chop(1);
    if (lines.size() > max_lines) {
        const qsizetype head = max_lines / 2;
        lines =
            lines.first(head) + QStringList{QStringLiteral("…")} + lines.last(max_lines - head - 1);
    }
    return lines.join(u'\n');
}

// Every pass of the dispatcher handles what was waiting when it began, so events posted by the
// handlers need another pass. The bound keeps a source that is always ready (a zero-interval
// timer, say) from holding the caller for ever.
constexpr int max_passes = 1000;

} // namespace

namespace platform_detail {

StartupGuard::StartupGuard(const char* program) {
    if (program)
        program_name = one_line(QFileInfo(QFile::decodeName(program)).fileName());
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // A run repaints the progress label after every candidate. With the window's pixels shared
    // with the X server (MIT-SHM), Qt makes a round trip to the server before it paints the same
    // pixels again, to be sure the server has read them: a wait per candidate, most of its cost.
    // Written to the server's socket instead, the label's few pixels need no wait.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    qt_handler = qInstallMessageHandler(startup_handler);
}

void StartupGuard::started() {
    qInstallMessageHandler(qt_handler);
    for (const HeldMessage& message : std::exchange(held_messages, {}))
        qt_handler(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category),
                   message.text);
}

} // namespace platform_detail

TApplication::TApplication(int& argc, char** argv)
    : StartupGuard(argc > 0 ? argv[0] : nullptr), QApplication(argc, argv),
      title_(application_title(executable_path(argc > 0 ? argv[0] : nullptr))) {
    started();
    Application = this;
    // X11 has no taskbar entry of the application's own; its class name (WM_CLASS) is what
    // taskbars group and name windows by.
    setApplicationName(title_);
    // The window is closed by a quit request, never hidden, so Qt's own rule must not end it.
    setQuitOnLastWindowClosed(false);
    installNativeEventFilter(&blockedClose_);
    // Named without a suffix, the icon would have Qt load every image plugin to guess its format.
    QImageReader icon(QStringLiteral(":/MAINICON"), "png");
    icon.setAutoDetectImageFormat(false);
    setWindowIcon(QIcon(QPixmap::fromImage(icon.read())));
    // The layout asks for the old system font; where it is missing this face has its metrics.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                              QStringLiteral("DejaVu Sans Condensed"));
#if QT_CONFIG(sessionmanager)
    // The end of the desktop session ends the program as a quit request would.
    connect(this, &QGuiApplication::commitDataRequest, this, [this] { terminated_ = true; });
#endif
}

TApplication::~TApplication() {
    forms_.clear(); // widgets go before QApplication does
    Application = nullptr;
}

void TApplication::Run() {
    if (!MainForm())
        return;
    showMainForm();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    while (!terminated_)
        dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
}

void TApplication::ProcessMessages() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int pass = 0; pass < max_passes && dispatcher->processEvents(QEventLoop::AllEvents);
         ++pass) {
    }
}

void TApplication::Terminate() {
    postEvent(this, new QEvent(QEvent::Quit));
}

void TApplication::ShowException(const std::exception& error) {
    const QString message = with_full_stop(message_of(error));
    QWidget* owner = MainForm();
    QMessageBox box(QMessageBox::Critical, title_, QString(), QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.setText(fitted_message(message, box.font(), box.screen()->availableGeometry()));
    box.exec();
}

// A quit request, ours or the platform's, only sets the flag: whoever took it from the queue (the
// loop, a yield, a modal box's own loop) carries on, and the loop ends at its next check.
bool TApplication::event(QEvent* event) {
    if (event->type() != QEvent::Quit)
        return QApplication::event(event);
    terminated_ = true;
    return true;
}

void TApplication::showMainForm() {
    TForm* form = MainForm();
    switch (startup_show(platform_show_request())) {
    case StartupShow::Minimized:
        form->showMinimized();
        return;
    case StartupShow::Maximized:
        form->showMaximized();
        break;
    case StartupShow::Normal:
        form->show();
        break;
    }
    // Without a window manager nothing else would give it the keyboard.
    form->activateWindow();
}
