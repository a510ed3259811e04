#include "platform/widgets/application_setup.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QSessionManager>

namespace perfect {

namespace {

void never_restart(QSessionManager& manager) {
    manager.setRestartHint(QSessionManager::RestartNever);
}

} // namespace

// X11 has no taskbar entry of the application's own; its class name (WM_CLASS) is what taskbars
// group and name windows by.
void name_for_taskbars(const QString& title) {
    QCoreApplication::setApplicationName(title);
}

// The window is closed by a quit request, never hidden, so Qt's own rule must not end it.
void keep_running_until_quit() {
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

// A dialog's native window (the error box's, made to set its hints) must not make Qt give every
// control of its owner one too: each would be a window of its own to the window system, flushed
// and moved on its own, for nothing.
void no_native_siblings() {
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
}

void take_program_icon() {
    // Named without a suffix, the icon would have Qt load every image plugin to guess its format.
    QImageReader icon(QStringLiteral(":/MAINICON"), "png");
    icon.setAutoDetectImageFormat(false);
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon.read())));
}

// The layout asks for the old system font; where it is missing this face has its metrics.
void stand_in_for_old_font() {
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                              QStringLiteral("DejaVu Sans Condensed"));
}

// The end of the desktop session needs nothing here: Qt's session management sends a quit request
// when the session manager says Die, and only then. Its save requests come for checkpoints and for
// logouts later cancelled too, so they must not end the program. The program keeps no state and
// every start is the same: a saved session must not start it again. Qt hands out its session
// manager only with these requests, so the hint is given at each; the manager reads it when the
// save is done.
void never_restore_sessions(QGuiApplication& application) {
    QObject::connect(&application, &QGuiApplication::saveStateRequest, &application, never_restart);
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &application,
                     never_restart);
}

} // namespace perfect
