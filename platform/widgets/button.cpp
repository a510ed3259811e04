#include "platform/widgets/button.h"

#include "platform/widgets/control_host.h"

#include <QKeyEvent>

namespace perfect {

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    // Qt's auto-default gives exactly the old button's keys: the focused button takes Enter and
    // Space and is drawn as the default meanwhile, outside dialogs too.
    setAutoDefault(true);
    connect(this, &QPushButton::clicked, this, &TButton::Click);
}

void TButton::keyPressEvent(QKeyEvent* event) {
    constexpr Qt::KeyboardModifiers chord =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & chord))
        return event->ignore();
    QPushButton::keyPressEvent(event);
}

void TButton::Click() {
    if (OnClick)
        run_event_handler([this] { OnClick(this); });
}

} // namespace perfect
