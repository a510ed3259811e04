#include "platform/widgets/label/label.h"

#include <QAccessible>
#include <QEvent>

#include <utility>

namespace perfect {

namespace {

// While one lives, Qt's notices to assistive technology go nowhere. QLabel::setText sends one
// that the label's name changed, at once; the label sends its own once a frame instead.
class NoticesDropped {
public:
    NoticesDropped() : previous_(QAccessible::installUpdateHandler([](QAccessibleEvent*) {})) {}
    ~NoticesDropped() { QAccessible::installUpdateHandler(previous_); }
    NoticesDropped(const NoticesDropped&) = delete;
    NoticesDropped& operator=(const NoticesDropped&) = delete;

private:
    QAccessible::UpdateHandler previous_;
};

} // namespace

TLabel::TLabel(QWidget* parent) : QLabel(parent), pacer_(this, [this] { present(); }) {
    // Opaque, so that a new caption repaints the label alone and not the form beneath it.
    setAutoFillBackground(true);
}

void TLabel::setCaption(const QString& caption) {
    if (caption == text())
        return;
    // Qt would repaint the label at its next pass and tell assistive technology at once; both
    // wait for a frame.
    const bool updates = !testAttribute(Qt::WA_UpdatesDisabled);
    setAttribute(Qt::WA_UpdatesDisabled);
    {
        const NoticesDropped dropped;
        setText(caption);
    }
    setAttribute(Qt::WA_UpdatesDisabled, !updates);
    // As QLabel tells of it: unless a name of its own stands in for the caption.
    if (accessibleName().isEmpty())
        nameChanged_ = true;
    fit();
    if (updates)
        pacer_.changed();
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fit();
}

void TLabel::present() {
    repaint();
    if (!std::exchange(nameChanged_, false))
        return;
    QAccessibleEvent notice(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&notice);
}

void TLabel::fit() {
    const QSize fitted = captionSize_(text(), font());
    if (fitted != size())
        setFixedSize(fitted);
}

} // namespace perfect
