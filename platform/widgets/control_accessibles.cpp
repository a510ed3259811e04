/*
 * Supplies the interfaces through which assistive technology reads and operates a TButton or a
 * TEdit. Once installed, the factory is handed a class name and an object by Qt and answers with
 * an interface that reads the control at each call. Requests to press, edit, or set the caret or
 * selection first ask whether the control's window is held at that moment, and are dropped without
 * an error if it is. Installation order matters, because the limit box has a factory of its own
 * answering for the same class.
 */
#include "platform/widgets/control_accessibles.h"

#include "platform/widgets/button.h"
#include "platform/widgets/edit/edit.h"
#include "platform/widgets/edit/edit_accessible.h"
#include "platform/widgets/window_modal.h"

#include <QAccessibleWidget>

namespace perfect {

namespace {

bool held(const QWidget* control) {
    return input_held(control->window());
}

// A push button as Qt presents its own, pressed by its "press" action with an animated click.
class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(TButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    // A name given with setAccessibleName wins over the caption; whatever ends up empty here is
    // left to the base class to answer.
    QString text(QAccessible::Text type) const override {
        QString text;
        if (type == QAccessible::Name) {
            text = widget()->accessibleName();
            if (text.isEmpty())
                text = shown(button()->text());
        } else if (type == QAccessible::Accelerator) {
            text = QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
        }
        return text.isEmpty() ? QAccessibleWidget::text(type) : text;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = button()->isDown();
        state.defaultButton = button()->isDefault();
        return state;
    }

    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled())
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        // Tested before the action is looked at, so that the base class's actions, such as taking
        // the focus, are refused along with the press. The names stay listed while the window is
        // held.
        if (!widget()->isEnabled() || held(widget()))
            return;
        if (action == pressAction())
            button()->animateClick();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    TButton* button() const { return static_cast<TButton*>(widget()); }

    // A caption as it shows: "&&" an ampersand, a single one marking the mnemonic.
    static QString shown(const QString& caption) {
        QString text;
        for (qsizetype i = 0; i < caption.size(); ++i) {
            // The inner increment steps over the marker, so the character after it is what gets
            // appended: "&Save && Exit" becomes "Save & Exit". A lone "&" at the very end has
            // nothing after it, and the break keeps the index inside the caption.
            if (caption[i] == u'&' && ++i == caption.size())
                break;
            text += caption[i];
        }
        return text;
    }
};

// The limit box's interface, refusing to change anything while the box's window is held.
class HeldEditAccessible : public EditAccessible {
public:
    using EditAccessible::EditAccessible;

    void setText(QAccessible::Text type, const QString& text) override {
        if (!held(widget()))
            EditAccessible::setText(type, text);
    }
    void addSelection(int start_offset, int end_offset) override {
        if (!held(widget()))
            EditAccessible::addSelection(start_offset, end_offset);
    }
    void removeSelection(int selection_index) override {
        if (!held(widget()))
            EditAccessible::removeSelection(selection_index);
    }
    void setSelection(int selection_index, int start_offset, int end_offset) override {
        if (!held(widget()))
            EditAccessible::setSelection(selection_index, start_offset, end_offset);
    }
    void setCursorPosition(int position) override {
        if (!held(widget()))
            EditAccessible::setCursorPosition(position);
    }
    void deleteText(int start_offset, int end_offset) override {
        if (!held(widget()))
            EditAccessible::deleteText(start_offset, end_offset);
    }
    void insertText(int offset, const QString& text) override {
        if (!held(widget()))
            EditAccessible::insertText(offset, text);
    }
    void replaceText(int start_offset, int end_offset, const QString& text) override {
        if (!held(widget()))
            EditAccessible::replaceText(start_offset, end_offset, text);
    }
    void doAction(const QString& action) override {
        if (!held(widget()))
            EditAccessible::doAction(action);
    }
};

QAccessibleInterface* control_accessible(const QString& class_name, QObject* object) {
    // The name is taken from the meta-object because it includes the namespace, as the name Qt
    // passes does. A null answer lets Qt go on to the other factories and then to the base class's
    // name.
    if (class_name == QLatin1String(TButton::staticMetaObject.className()))
        if (auto* button = qobject_cast<TButton*>(object))
            return new ButtonAccessible(button);
    if (class_name == QLatin1String(TEdit::staticMetaObject.className()))
        if (auto* edit = qobject_cast<TEdit*>(object))
            return new HeldEditAccessible(edit);
    return nullptr;
}

} // namespace

void install_control_accessibles() {
    // The static's initializer runs once. Installing the limit box's factory here keeps the first
    // TEdit's constructor from installing it later, on top of this one, where it would be asked
    // first and give an interface without the refusals.
    static const bool installed = [] {
        // Qt asks the factory installed last first: this one before the limit box's own.
        install_edit_accessible();
        QAccessible::installFactory(control_accessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace perfect
