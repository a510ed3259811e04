#include "platform/widgets/startup_guard.h"

#include "platform/native/qt_environment.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace perfect::detail {
namespace {

// A message Qt logged while the application was being constructed.
struct HeldMessage {
    QtMsgType type;
    const char* category; // Qt's categories are string literals
    QString text;
};

QtMessageHandler qt_handler = nullptr;
QList<HeldMessage> held_messages;
std::string program_name = "program";

// A file name fit for a line of its own: control characters (a line break, say) shown as '?'.
std::string one_line(QString name) {
    for (QChar& c : name)
        if (c.category() == QChar::Other_Control)
            c = u'?';
    return name.toStdString();
}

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

} // namespace

StartupGuard::StartupGuard(const char* program) {
    if (program)
        program_name = one_line(QFileInfo(QFile::decodeName(program)).fileName());
    set_qt_environment();
    qt_handler = qInstallMessageHandler(startup_handler);
}

void StartupGuard::started() {
    qInstallMessageHandler(qt_handler);
    for (const HeldMessage& message : std::exchange(held_messages, {}))
        qt_handler(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category),
                   message.text);
}

} // namespace perfect::detail
