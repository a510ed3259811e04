#include "platform/widgets/edit/edit.h"

#include "platform/widgets/edit/edit_accessible.h"
#include "platform/widgets/edit/edit_keys.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QIcon>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>

#include <algorithm>
#include <utility>

namespace perfect {

namespace {

// Between the frame's inside and the text, as Qt's line edit leaves them.
constexpr int horizontal_margin = 2;

// A menu entry worded as Qt's own edit controls word it (and as their translations have it),
// with the shortcut that does the same.
QAction* add_entry(QMenu* menu, const char* text, QKeySequence::StandardKey key, const char* icon) {
    QString label = QCoreApplication::translate("QLineEdit", text);
    if (key != QKeySequence::UnknownKey)
        label += u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
    QAction* action = menu->addAction(label);
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(icon));
    if (!themed.isNull())
        action->setIcon(themed);
    return action;
}

} // namespace

TEdit::TEdit(QWidget* parent) : QWidget(parent) {
    install_edit_accessible();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_KeyCompression);
    setCursor(Qt::IBeamCursor);
    setBackgroundRole(QPalette::Base);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    view_.setFont(font());
}

void TEdit::setText(const QString& text) {
    line_.setText(text);
    emit textChanged(line_.text());
    updateMicroFocus();
    update();
}

QString TEdit::clipboardText(QClipboard::Mode mode) const {
    return QGuiApplication::clipboard()->text(mode);
}

void TEdit::setClipboardText(const QString& text, QClipboard::Mode mode) {
    QGuiApplication::clipboard()->setText(text, mode);
}

// What the input method leaves of its composing when asked to commit it is dropped: repainted.
void TEdit::commitPreedit() {
    QGuiApplication::inputMethod()->commit();
    update();
}

void TEdit::notice(const EditNotice& notice) {
    switch (notice.kind) {
    case EditNotice::TextInserted:
    case EditNotice::TextRemoved:
    case EditNotice::TextUpdated:
        view_.textChanged(notice.start, notice.removed.size(), notice.inserted.size());
        break;
    case EditNotice::Moved:
        restartBlink();
        update();
        updateMicroFocus();
        return;
    case EditNotice::Edited:
        emit textChanged(line_.text());
        restartBlink();
        updateMicroFocus();
        update();
        return;
    default:
        break;
    }
    if (QAccessible::isActive())
        accessibilityNotice(notice);
}

void TEdit::accessibilityNotice(const EditNotice& notice) {
    const int start = int(notice.start);
    switch (notice.kind) {
    case EditNotice::TextInserted: {
        QAccessibleTextInsertEvent event(this, start, notice.inserted);
        QAccessible::updateAccessibility(&event);
        break;
    }
    case EditNotice::TextRemoved: {
        QAccessibleTextRemoveEvent event(this, start, notice.removed);
        QAccessible::updateAccessibility(&event);
        break;
    }
    case EditNotice::TextUpdated: {
        QAccessibleTextUpdateEvent event(this, start, notice.removed, notice.inserted);
        QAccessible::updateAccessibility(&event);
        break;
    }
    case EditNotice::CursorMoved: {
        QAccessibleTextCursorEvent event(this, int(notice.cursor));
        QAccessible::updateAccessibility(&event);
        break;
    }
    default: { // SelectionMoved, as Qt's line edit tells it
        QAccessibleTextSelectionEvent event(this, start, int(notice.end));
        event.setCursorPosition(int(notice.cursor));
        QAccessible::updateAccessibility(&event);
    }
    }
}

bool TEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // The box's own keys are not taken by shortcuts elsewhere in the window.
        auto* key = static_cast<QKeyEvent*>(event);
        if (kept_from_shortcuts(*key)) {
            key->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void TEdit::keyPressEvent(QKeyEvent* event) {
    layOut(); // for the text's direction
    const std::optional<EditKey> key = edit_key(*event);
    if (!key) {
        event->ignore(); // Enter, Escape and the rest go on to the form, which presses nothing
        return;
    }
    line_.run(*key, view_.direction());
    // What the keys selected is offered to X11's selection too, as a mouse selection is.
    if (QGuiApplication::clipboard()->supportsSelection())
        copy(QClipboard::Selection);
    restartBlink(); // after every key the box takes, as in Qt's line edit
    event->accept();
}

void TEdit::inputMethodEvent(QInputMethodEvent* event) {
    line_.inputMethod(*event);
    updateMicroFocus();
    update();
}

QVariant TEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    // Input methods read the text around the caret; a few hundred characters either side of it
    // is plenty, where the whole of a long text would be copied at every key. The selection's
    // other end, where it lies further, is told at the edge of what is told.
    constexpr qsizetype around = 256;
    const qsizetype from = std::max<qsizetype>(0, line_.cursor() - around);
    const qsizetype to = std::min(line_.text().size(), line_.cursor() + around);
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return cursorRect();
    case Qt::ImAnchorRectangle: {
        layOut();
        const QRect line = lineRect();
        const int x = line.x() + qRound(view_.cursorX(line_.anchor()));
        return QRect(x, line.y(), 1, line.height());
    }
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return int(line_.cursor() - from);
    case Qt::ImAnchorPosition:
        return int(std::clamp(line_.anchor(), from, to) - from);
    case Qt::ImSurroundingText:
        return line_.text().mid(from, to - from);
    case Qt::ImCurrentSelection: {
        const qsizetype start = std::clamp(selectionStart(), from, to);
        return line_.text().mid(start, std::clamp(selectionEnd(), from, to) - start);
    }
    case Qt::ImTextBeforeCursor:
        return line_.text().mid(from, line_.cursor() - from);
    case Qt::ImTextAfterCursor:
        return line_.text().mid(line_.cursor(), to - line_.cursor());
    case Qt::ImMaximumTextLength:
        return QVariant(); // none
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void TEdit::initStyleOption(QStyleOptionFrame* option) const {
    option->initFrom(this);
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    option->features = QStyleOptionFrame::None;
}

// As Qt's line edit places it: inside the frame's contents less a margin at each side,
// one font height high, centred.
QRect TEdit::lineRect() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect inside = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    const int height = fontMetrics().height();
    return {inside.x() + horizontal_margin, inside.y() + (inside.height() - height + 1) / 2,
            inside.width() - 2 * horizontal_margin, height};
}

void TEdit::layOut(bool painting) const {
    view_.follow(line_.text(), line_.cursor(), line_.preedit(), line_.preeditCaret(),
                 line_.preeditFormats(), lineRect().width(), painting);
}

void TEdit::paintEvent(QPaintEvent*) {
    layOut(true);
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect inside = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    painter.setClipRect(inside);
    const QRect line = lineRect();
    const int top = lineTop();
    painter.setPen(palette().text().color());
    const bool caret = caretShown_ && line_.preeditCaretShown();
    view_.draw(&painter, line.x(), top, inside, selectionStart(), selectionEnd(),
               caret ? line_.cursor() : -1,
               style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel), palette());
}

QRect TEdit::cursorRect() const {
    const auto [x, width] = caretPlace(); // lays the text out first
    const QRect line = lineRect();
    return QRect(x - width, line.y(), 2 * width + 1, line.height());
}

// What a blink of the caret repaints: the caret with the flag that marks a right-to-left run,
// as Qt's line edit repaints it: from the laid-out line's top, which a taller fallback font
// lifts above the box's own line, and as high as that line.
QRect TEdit::caretStrip() const {
    const auto [x, width] = caretPlace(); // lays the text out first
    return QRect(x - 5, lineTop(), width + 9, int(view_.height()) + 1);
}

// Where the laid-out line's top goes: the baseline stays put whatever scripts the text holds.
int TEdit::lineTop() const {
    return lineRect().y() - (qRound(view_.ascent()) - fontMetrics().ascent());
}

std::pair<int, int> TEdit::caretPlace() const {
    layOut();
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel);
    return {lineRect().x() + qRound(view_.caretX()), width};
}

QRect TEdit::characterRect(qsizetype position) const {
    layOut();
    const auto [left, right] = view_.characterSpan(position);
    if (left == right)
        return {};
    const QRect line = lineRect();
    return QRect(line.x() + qRound(left), line.y(), qMax(1, qRound(right - left)), line.height());
}

qsizetype TEdit::positionAt(QPoint point) const {
    layOut();
    return view_.positionAt(point.x() - lineRect().x());
}

QSize TEdit::sizeHint() const {
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    const int height = qMax(metrics.height(), 14) + 2;
    const int width = metrics.horizontalAdvance(u'x') * 17 + 2 * horizontal_margin;
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), this);
}

QSize TEdit::minimumSizeHint() const {
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    const int height = metrics.height() + qMax(2, metrics.leading());
    const int width = metrics.maxWidth();
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), this);
}

void TEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        view_.setFont(font());
    else if (event->type() == QEvent::ActivationChange)
        update();                // the selection takes the window's active or inactive colours
    QWidget::changeEvent(event); // repaints for font, style, palette and enabling
}

void TEdit::focusInEvent(QFocusEvent* event) {
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::PopupFocusReason: // back from its own context menu
        break;
    default:
        selectAll();
    }
    restartBlink();
    update();
}

void TEdit::focusOutEvent(QFocusEvent* event) {
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        deselect();
    stopBlink();
    update();
}

// The caret shows at once after every key and move, then blinks at the system's pace; a
// selection hides it where the style says so. Only the caret's strip is repainted.
void TEdit::restartBlink() {
    if (!hasFocus())
        return;
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    caretShown_ = !hasSelectedText() ||
                  style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &panel, this);
    const int period = QGuiApplication::styleHints()->cursorFlashTime();
    if (caretShown_ && period >= 2)
        blink_.start(period / 2, this);
    else
        blink_.stop();
    update(caretStrip());
}

void TEdit::stopBlink() {
    blink_.stop();
    caretShown_ = false;
}

void TEdit::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blink_.timerId()) {
        caretShown_ = !caretShown_;
        update(caretStrip());
    } else if (event->timerId() == tripleClick_.timerId()) {
        tripleClick_.stop();
    }
}

void TEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    if (tripleClick_.isActive() &&
        (event->position().toPoint() - tripleClickAt_).manhattanLength() <
            QApplication::startDragDistance()) {
        selectAll();
        return;
    }
    line_.moveCursor(positionAt(event->position().toPoint()),
                     event->modifiers() & Qt::ShiftModifier);
}

void TEdit::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_ && event->buttons() & Qt::LeftButton)
        line_.moveCursor(positionAt(event->position().toPoint()), true);
}

void TEdit::mouseReleaseEvent(QMouseEvent* event) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::LeftButton) {
        pressed_ = false;
        if (clipboard->supportsSelection())
            copy(QClipboard::Selection);
    } else if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
        // X11's middle-click paste, of the first line as any paste here.
        line_.moveCursor(positionAt(event->position().toPoint()), false);
        paste(QClipboard::Selection);
    }
}

void TEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // On what an input method composes (at either end of it too) a double click ends the
    // composing and selects nothing, as in Qt's line edit: the word clicked goes with it.
    layOut();
    if (view_.onPreedit(event->position().x() - lineRect().x()))
        line_.deselect();
    else
        line_.selectWordAt(positionAt(event->position().toPoint()));
    tripleClick_.start(QApplication::doubleClickInterval(), this);
    tripleClickAt_ = event->position().toPoint();
}

// The standard entries, with the one level of undo and no Redo (a second Undo redoes).
void TEdit::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    QAction* undo = add_entry(menu, "&Undo", QKeySequence::Undo, "edit-undo");
    undo->setEnabled(canUndo());
    connect(undo, &QAction::triggered, this, &TEdit::undo);
    menu->addSeparator();
    QAction* cut = add_entry(menu, "Cu&t", QKeySequence::Cut, "edit-cut");
    cut->setEnabled(hasSelectedText());
    connect(cut, &QAction::triggered, this, &TEdit::cut);
    QAction* copy = add_entry(menu, "&Copy", QKeySequence::Copy, "edit-copy");
    copy->setEnabled(hasSelectedText());
    connect(copy, &QAction::triggered, this, [this] { this->copy(); });
    QAction* paste = add_entry(menu, "&Paste", QKeySequence::Paste, "edit-paste");
    paste->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    connect(paste, &QAction::triggered, this, [this] { this->paste(); });
    QAction* remove = add_entry(menu, "Delete", QKeySequence::UnknownKey, "edit-delete");
    remove->setEnabled(hasSelectedText());
    connect(remove, &QAction::triggered, this, [this] { line_.removeSelection(); });
    menu->addSeparator();
    QAction* all = add_entry(menu, "Select All", QKeySequence::SelectAll, "edit-select-all");
    all->setEnabled(!line_.text().isEmpty() && selectionLength() != line_.text().size());
    connect(all, &QAction::triggered, this, &TEdit::selectAll);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace perfect
