#include "platform/widgets/error_box.h"

#include "platform/native/x11_window.h"
#include "platform/rules/error_box_text.h"
#include "platform/widgets/window_modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTextDocument>
#include <QTextOption>
#include <QWindow>

namespace perfect {

namespace {

// A message box cannot be minimised, and its hints say so. A window manager that offers to all
// the same (openbox does for every dialog, and hides the main window with it) has it shown again
// at once; elsewhere minimising the main window takes the box along as usual.
void come_back_when_minimised(QWidget& box) {
    box.winId();
    QWindow* window = box.windowHandle();
    QObject::connect(window, &QWindow::windowStateChanged, &box,
                     [window, &box](Qt::WindowState state) {
                         if (state == Qt::WindowMinimized && window_manager_offers_minimise(box))
                             window->showNormal();
                     });
}

} // namespace

ErrorBox::ErrorBox(const QString& caption, const QString& message, QWidget* owner)
    : QMessageBox(QMessageBox::Critical, caption, QString(), QMessageBox::Ok, owner),
      message_(message) {
    setTextFormat(Qt::PlainText);
    setText(fitted_message(isolated_quote(message), font(), screen()->availableGeometry()));
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    // The lines, the isolation marks and the "…" are for drawing only: a screen reader gets the
    // message as it is worded.
    label->setAccessibleName(message);
    // The message is an English sentence, read left to right whatever the user's text holds. Where
    // the label lays its text out as a document (its text selectable), each line would take its
    // direction from its first strong letter, looking into the isolated quote too.
    if (auto* document = label->findChild<QTextDocument*>()) {
        QTextOption option = document->defaultTextOption();
        option.setTextDirection(Qt::LeftToRight);
        document->setDefaultTextOption(option);
    }
}

QString ErrorBox::copyText() const {
    QStringList buttons;
    for (const QAbstractButton* button : this->buttons())
        buttons << button->text();
    return message_box_copy_text(windowTitle(), message_, buttons);
}

void ErrorBox::keyPressEvent(QKeyEvent* event) {
    // Copy is Ctrl+C and Ctrl+Insert where Qt draws through X11.
    if (event->matches(QKeySequence::Copy) ||
        (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier)) {
        QApplication::clipboard()->setText(copyText());
        return event->accept();
    }
    QMessageBox::keyPressEvent(event);
}

void show_error_box(const QString& caption, const QString& message, QWidget* owner) {
    ErrorBox box(caption, message, owner);
    if (caption.isEmpty())
        clear_window_name(box); // Qt would caption the box with the program's file name
    come_back_when_minimised(box);
    exec_window_modal(box);
}

} // namespace perfect
