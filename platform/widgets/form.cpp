#include "platform/widgets/form.h"

#include "platform/rules/form_geometry.h"
#include "platform/widgets/control_accessibles.h"
#include "platform/widgets/control_host.h"
#include "platform/widgets/window_modal.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <QWindow>

namespace perfect {

namespace {

// The scroll bars' arrow buttons move the controls by this many pixels.
constexpr int scroll_step = 8;

// A form is a window of its own to assistive technology, as a main window is, named by its
// caption; Qt would present a plain QWidget as a pane ("filler" over AT-SPI). While a box is up
// over it, it is not enabled, as a disabled window is, and takes no focus.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(TForm* form) : QAccessibleWidget(form, QAccessible::Window) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (input_held(widget()))
            state.disabled = true;
        return state;
    }
    void doAction(const QString& action) override {
        if (!input_held(widget()))
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* form_accessible(const QString& class_name, QObject* object) {
    auto* form = qobject_cast<TForm*>(object);
    if (class_name != QLatin1String(TForm::staticMetaObject.className()) || !form ||
        !form->isWindow())
        return nullptr;
    return new FormAccessible(form);
}

} // namespace

TForm::TForm(QWidget* owner)
    : QWidget(owner), horizontal_(new QScrollBar(Qt::Horizontal, this)),
      vertical_(new QScrollBar(Qt::Vertical, this)) {
    static const bool accessible = (QAccessible::installFactory(form_accessible), true);
    Q_UNUSED(accessible);
    install_control_accessibles();
    for (QScrollBar* bar : {horizontal_, vertical_}) {
        bar->hide();
        bar->setSingleStep(scroll_step);
    }
    connect(horizontal_, &QScrollBar::valueChanged, this, [this](int x) {
        scrollTo({x, scrolled_.y()});
    });
    connect(vertical_, &QScrollBar::valueChanged, this, [this](int y) {
        scrollTo({scrolled_.x(), y});
    });
    // By mouse, Tab or program: a control that takes the focus is scrolled into sight.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (QWidget* control = now; control && isAncestorOf(control);
             control = control->parentWidget())
            if (control->parentWidget() == this)
                return scrollIntoView(control);
    });
}

QList<QWidget*> TForm::controls() const {
    QList<QWidget*> result;
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow() && widget != horizontal_ && widget != vertical_)
            result.append(widget);
    }
    return result;
}

void TForm::closeEvent(QCloseEvent* event) {
    if (!closes_application(this))
        return QWidget::closeEvent(event);
    event->ignore();
}

void TForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateScrollBars();
}

void TForm::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    QScrollBar* bar = qAbs(delta.x()) > qAbs(delta.y()) ? horizontal_ : vertical_;
    if (bar->isHidden())
        return event->ignore();
    QCoreApplication::sendEvent(bar, event); // the bar steps as a wheel over it would
}

bool TForm::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        fitOuterSize();
        break;
    default:
        break;
    }
    return handled;
}

void TForm::loaded() {
    outerSize_ = size();
    scaleForDensity();
    horizontal_->raise();
    vertical_->raise();
    // Before the first show this places the outer frame: the stored place, or as near it as the
    // screen has room for (a larger scale factor, a smaller screen), and no larger than the
    // screen's available area, the client area scrolling what that leaves out.
    const QPoint stored(left_, top_);
    const QScreen* screen = QGuiApplication::screenAt(stored);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect fitted =
            fitted_to_screen(QRect(stored, outerSize_), screen->availableGeometry());
        outerSize_ = fitted.size();
        resize(size().boundedTo(outerSize_));
        move(fitted.topLeft());
    } else {
        move(stored);
    }
    updateScrollBars();
}

void TForm::scaleForDensity() {
    QFont scaled = font();
    const int stored_height = scaled.pixelSize() > 0
                                  ? scaled.pixelSize()
                                  : qRound(scaled.pointSizeF() * pixelsPerInch_ / 72);
    scaled.setPixelSize(scaled_font_height(stored_height, logicalDpiY(), pixelsPerInch_));
    const int measured = QFontMetrics(scaled, this).size(0, QStringLiteral("0")).height();
    for (QWidget* control : controls())
        control->setGeometry(scaled_geometry(control->geometry(), measured, textHeight_));
    // After the geometry, so that a control sizing itself to its text does so in the new font.
    setFont(scaled);
}

// The frame's size is known only once the window manager has framed the window; then the
// client area is made as large as the stored outer size leaves room for. A frame that stays the
// same (the user resizing, say) changes nothing.
void TForm::fitOuterSize() {
    const QWindow* window = windowHandle();
    if (!window || windowState() != Qt::WindowNoState)
        return;
    const QMargins margins = window->frameMargins();
    if (margins == fittedMargins_)
        return;
    fittedMargins_ = margins;
    resize(outerSize_.shrunkBy(margins));
}

void TForm::updateScrollBars() {
    QRect extent;
    for (const QWidget* control : controls())
        extent |= control->geometry();
    extent.translate(scrolled_);
    const QSize content(extent.right() + 1, extent.bottom() + 1);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const ScrollBars needed = needed_scroll_bars(size(), content, bar);
    horizontal_->setVisible(needed.horizontal);
    vertical_->setVisible(needed.vertical);
    const QRect view = viewport();
    horizontal_->setGeometry(0, view.height(), view.width(), bar);
    vertical_->setGeometry(view.width(), 0, bar, view.height());
    horizontal_->setPageStep(view.width());
    vertical_->setPageStep(view.height());
    horizontal_->setRange(0, qMax(content.width() - view.width(), 0));
    vertical_->setRange(0, qMax(content.height() - view.height(), 0));
}

QRect TForm::viewport() const {
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return {0, 0, width() - (vertical_->isHidden() ? 0 : bar),
            height() - (horizontal_->isHidden() ? 0 : bar)};
}

void TForm::scrollTo(QPoint position) {
    const QPoint shift = scrolled_ - position;
    scrolled_ = position;
    for (QWidget* control : controls())
        control->move(control->pos() + shift);
}

void TForm::scrollIntoView(QWidget* control) {
    const QPoint shift = scroll_into_view(control->geometry(), viewport());
    horizontal_->setValue(horizontal_->value() + shift.x());
    vertical_->setValue(vertical_->value() + shift.y());
}

} // namespace perfect
