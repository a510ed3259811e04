#include "platform/widgets/application.h"

#include "platform/convert/convert.h"
#include "platform/rules/application_title.h"
#include "platform/rules/error_box_text.h"
#include "platform/widgets/application_setup.h"
#include "platform/widgets/control_host.h"
#include "platform/widgets/error_box.h"

#include <QAbstractEventDispatcher>
#include <QFile>

namespace perfect {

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

void show_main_form(TForm& form) {
    form.show();
    // Without a window manager nothing else would give it the keyboard.
    form.activateWindow();
}

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : BeforeQApplication(name_started_as(argc, argv)),
      QApplication(arguments_.count, arguments_.values),
      title_(application_title(executable_path(name_started_as(argc, argv)))) {
    guard_.started();
    Application = this;
    name_for_taskbars(title_);
    keep_running_until_quit();
    no_native_siblings();
    take_program_icon();
    stand_in_for_old_font();
    never_restore_sessions(*this);
}

TApplication::~TApplication() {
    forms_.clear(); // widgets go before QApplication does
    Application = nullptr;
}

void TApplication::Run() {
    if (!MainForm())
        return;
    show_main_form(*MainForm());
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

// What the controls ask of the application (control_host.h).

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

} // namespace perfect
