#include "platform/widgets/application.h"

#include "platform/convert/convert.h"

#include "platform/rules/application_title.h"
#include "platform/rules/error_box_text.h"
#include "platform/widgets/control_host.h"
#include "platform/widgets/error_box.h"

#include <QAbstractEventDispatcher>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QSessionManager>

TApplication* Application = nullptr;

namespace {

// The exception's message, whole: EConvertError's as bytes, NUL characters of the input included.
QString exception_message(const std::exception& error) {
    if (const auto* convert = dynamic_cast<const EConvertError*>(&error))
        return QString::fromUtf8(convert->message().data(), qsizetype(convert->message().size()));
    return QString::fromUtf8(error.what());
}

// The executable's path. Qt finds no QString for a name that is not valid UTF-8 (decoded, it no
// longer names the file); the name as the program was started still makes a title.
QString executable_path(const char* started_as) {
    const QString path = QCoreApplication::applicationFilePath();
    return path.isEmpty() && started_as ? QFile::decodeName(started_as) : path;
}

// The program's name as it was started, argv[0], if there is one.
char* name_started_as(int argc, char** argv) {
    return argc > 0 ? argv[0] : nullptr;
}

// Every pass of the dispatcher handles what was waiting when it began, so events posted by the
// handlers need another pass. The bound keeps a source that is always ready (a zero-interval
// timer, say) from holding the caller for ever.
constexpr int max_passes = 1000;

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : BeforeQApplication(name_started_as(argc, argv)),
      QApplication(arguments_.count, arguments_.values),
      title_(application_title(executable_path(name_started_as(argc, argv)))) {
    guard_.started();
    Application = this;
    nameForTaskbars();
    keepRunningUntilQuit();
    takeTheProgramsIcon();
    standInForTheOldFont();
    neverRestoreSessions();
}

// X11 has no taskbar entry of the application's own; its class name (WM_CLASS) is what taskbars
// group and name windows by.
void TApplication::nameForTaskbars() {
    setApplicationName(title_);
}

void TApplication::keepRunningUntilQuit() {
    // The window is closed by a quit request, never hidden, so Qt's own rule must not end it.
    setQuitOnLastWindowClosed(false);
    // A dialog's native window (the error box's, made to set its hints) must not make Qt give
    // every control of its owner one too: each would be a window of its own to the window system,
    // flushed and moved on its own, for nothing.
    setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
}

void TApplication::takeTheProgramsIcon() {
    // Named without a suffix, the icon would have Qt load every image plugin to guess its format.
    QImageReader icon(QStringLiteral(":/MAINICON"), "png");
    icon.setAutoDetectImageFormat(false);
    setWindowIcon(QIcon(QPixmap::fromImage(icon.read())));
}

// The layout asks for the old system font; where it is missing this face has its metrics.
void TApplication::standInForTheOldFont() {
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                              QStringLiteral("DejaVu Sans Condensed"));
}

// The end of the desktop session needs nothing here: Qt's session management sends a quit request
// when the session manager says Die, and only then. Its save requests come for checkpoints and for
// logouts later cancelled too, so they must not end the program. The program keeps no state and
// every start is the same: a saved session must not start it again. Qt hands out its session
// manager only with these requests, so the hint is given at each; the manager reads it when the
// save is done.
void TApplication::neverRestoreSessions() {
    connect(this, &QGuiApplication::saveStateRequest, this, &TApplication::neverRestart);
    connect(this, &QGuiApplication::commitDataRequest, this, &TApplication::neverRestart);
}

void TApplication::neverRestart(QSessionManager& manager) {
    manager.setRestartHint(QSessionManager::RestartNever);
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
    for (int pass = 0; pass < max_passes; ++pass)
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            break;
}

void run_event_handler(const std::function<void()>& handler) {
    if (Application)
        Application->HandleEvent(handler);
    else
        handler();
}

bool closes_application(const QWidget* form) {
    if (!Application || form != Application->MainForm())
        return false;
    Application->Terminate();
    return true;
}

void TApplication::Terminate() {
    postEvent(this, new QEvent(QEvent::Quit));
}

void TApplication::ShowException(const std::exception& error) {
    show_error_box(title_, with_full_stop(exception_message(error)), MainForm());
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
    form->show();
    // Without a window manager nothing else would give it the keyboard.
    form->activateWindow();
}
