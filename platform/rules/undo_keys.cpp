#include "platform/rules/undo_keys.h"

#include <QKeyEvent>

namespace perfect {

bool is_command(Qt::KeyboardModifiers modifiers) {
    return modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// As Qt's edit controls take a key's text: a format character (a joiner, a direction mark) with
// any modifiers; else a printable or private-use character, or one outside the Basic Multilingual
// Plane, whose first unit alone says nothing. Ctrl, Alt or Meta make any other key a command.
bool types_characters(const QKeyEvent& event) {
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    const QChar first = text[0];
    if (first.category() == QChar::Other_Format)
        return true;
    if (is_command(event.modifiers()))
        return false;
    return first.isPrint() || first.category() == QChar::Other_PrivateUse ||
           (first.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate());
}

EditKind edit_kind(const QKeyEvent& event, bool multiLine) {
    if (types_characters(event))
        return EditKind::Typing;
    const bool command = is_command(event.modifiers());
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return multiLine && !command ? EditKind::Typing : EditKind::Other;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return EditKind::Deleting;
    default:
        return EditKind::Other;
    }
}

} // namespace perfect
