#include "platform/edit.h"

#include <QFocusEvent>

#include <limits>

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(std::numeric_limits<int>::max()); // Qt's default would cut a paste at 32767
}

void TEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::PopupFocusReason: // back from its own context menu
        break;
    default:
        selectAll();
    }
}
