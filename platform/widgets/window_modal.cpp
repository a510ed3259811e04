#include "platform/widgets/window_modal.h"

#include "platform/native/x11_window.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace perfect {

namespace {

// The windows under a box that is up, once for each box.
QList<const QWidget*>& held_windows() {
    static QList<const QWidget*> windows;
    return windows;
}

// Assistive technology hears that the window is not enabled, or is again.
void tell_enabled_changed(QWidget* window) {
    if (!QAccessible::isActive())
        return;
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(window, changed);
    QAccessible::updateAccessibility(&event);
}

bool is_input(const QEvent& event) {
    switch (event.type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::Shortcut:
        return true;
    default:
        // Keys (shortcut overrides too), mouse, wheel, hover, enter, touch, tablet, context menu.
        return event.isInputEvent();
    }
}

// Holds back, from construction to destruction, the input meant for the box's owner: for its
// native window (where Qt delivers what the window system sends) and for its widgets and their
// shortcuts (where the tests and Qt itself send events directly). The owner activated (a window
// manager may give it the keyboard when it is clicked) hands the keyboard on to the box, and the
// box hidden with the keyboard hands it back.
class InputHold : public QObject {
public:
    InputHold(QWidget* owner, QWidget& box) : owner_(owner), box_(&box) {
        if (!owner)
            return;
        held_ = owner;
        held_windows().append(held_);
        tell_enabled_changed(owner);
        focus_ = owner->focusWidget();
        qApp->installEventFilter(this);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this, &box](QWindow* focus) {
            if (focus && owner_ && focus == owner_->windowHandle())
                box.activateWindow();
        });
        // Qt's modality tells the window under the pointer that the pointer left it; so does
        // this, or a control would stay drawn hovered while the box is up.
        if (owner->underMouse() && owner->windowHandle()) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(owner->windowHandle(), &leave);
        }
    }
    ~InputHold() override {
        qApp->removeEventFilter(this);
        held_windows().removeOne(held_);
        if (!owner_)
            return;
        tell_enabled_changed(owner_);
        // The control that had the focus has it again, whatever took it meanwhile.
        if (focus_ && focus_->window() == owner_)
            focus_->setFocus();
        // Without a window manager the keyboard would go to no window at all. (QWidget's
        // activateWindow would do nothing: the owner counts as active while its box is.)
        if (boxHadKeyboard_ && owner_->isVisible() && owner_->windowHandle())
            owner_->windowHandle()->requestActivate();
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        // Qt forgets which window had the keyboard soon after the box is hidden.
        if (receiver == box_ && event->type() == QEvent::Hide)
            boxHadKeyboard_ = box_->windowHandle() == QGuiApplication::focusWindow();
        return is_input(*event) && owned(receiver);
    }

private:
    bool owned(QObject* receiver) const {
        if (!owner_)
            return false;
        if (receiver == owner_->windowHandle())
            return true;
        // A shortcut or an action belongs to the window of the widget it sits on.
        QObject* object = receiver;
        while (object && !object->isWidgetType())
            object = object->parent();
        return object && static_cast<QWidget*>(object)->window() == owner_;
    }

    QPointer<QWidget> owner_;
    const QWidget* held_ = nullptr;
    QPointer<QWidget> box_;
    QPointer<QWidget> focus_;
    bool boxHadKeyboard_ = false;
};

} // namespace

void exec_window_modal(QDialog& box) {
    const InputHold hold(box.parentWidget() ? box.parentWidget()->window() : nullptr, box);
    box.setWindowModality(Qt::NonModal); // a message box makes itself modal to Qt
    mark_modal(box);
    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    box.show();
    // The box takes the keyboard as it opens, as Qt has a box modal to it do: without a window
    // manager (or with one that hands a new window nothing) nothing else would give it.
    box.activateWindow();
    loop.exec(QEventLoop::DialogExec);
}

bool input_held(const QWidget* window) {
    return window && held_windows().contains(window);
}

} // namespace perfect
