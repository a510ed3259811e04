#include "platform/widgets/edit/edit.h"

#include "platform/rules/text_steps.h"
#include "platform/rules/undo_keys.h"
#include "platform/widgets/edit/edit_accessible.h"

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

namespace {

// Between the frame's inside and the text, as Qt's line edit leaves them.
constexpr int horizontal_margin = 2;

// What a paste puts into the one line: the text up to its first line break, as the system's
// single-line box keeps it.
//   "12\n34" -> "12", "12\r\n34" -> "12"
QString first_line(const QString& text) {
    const auto end =
        std::find_if(text.begin(), text.end(), [](QChar c) { return c == u'\n' || c == u'\r'; });
    if (end == text.end())
        return text; // shared, not copied: it may be megabytes
    return text.first(end - text.begin());
}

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
    const QString old = std::exchange(text_, text);
    cursor_ = anchor_ = text_.size();
    preedit_.clear();
    preeditFormats_.clear();
    view_.textChanged(0, old.size(), text_.size());
    undo_.reset();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent event(this, 0, old, text_);
        QAccessible::updateAccessibility(&event);
    }
    emit textChanged(text_);
    updateMicroFocus();
    update();
}

QString TEdit::selectedText() const {
    return text_.mid(selectionStart(), selectionLength());
}

void TEdit::setSelection(qsizetype start, qsizetype length) {
    select(start, start + length);
}

void TEdit::selectAll() {
    commitPreedit();
    select(0, text_.size());
}

void TEdit::moveCursor(qsizetype position, bool mark) {
    commitPreedit();
    select(mark ? anchor_ : position, position);
}

// A move of the caret ends what an input method is composing, as in Qt's line edit: the input
// method is asked to commit it, and what it leaves is dropped.
void TEdit::commitPreedit() {
    if (preedit_.isEmpty())
        return;
    QGuiApplication::inputMethod()->commit();
    if (preedit_.isEmpty())
        return;
    preedit_.clear();
    preeditFormats_.clear();
    preeditCaret_ = 0;
    preeditCaretShown_ = true;
    update();
}

// The selection from `anchor` to the caret at `cursor` (nothing selected where they meet), told
// once however much of it moved.
void TEdit::select(qsizetype anchor, qsizetype cursor) {
    const qsizetype from = cursor_;
    const qsizetype wasAnchor = anchor_;
    const bool hadSelection = hasSelectedText();
    anchor_ = std::clamp<qsizetype>(anchor, 0, text_.size());
    cursor_ = std::clamp<qsizetype>(cursor, 0, text_.size());
    const bool selectionMoved =
        (hadSelection || hasSelectedText()) && (wasAnchor != anchor_ || from != cursor_);
    if (from == cursor_ && !selectionMoved)
        return;
    restartBlink();
    update();
    updateMicroFocus();
    if (selectionMoved)
        selectionMovedNotice();
    if (from != cursor_ && QAccessible::isActive()) {
        QAccessibleTextCursorEvent event(this, int(cursor_));
        QAccessible::updateAccessibility(&event);
    }
}

// As Qt's line edit tells it: no selection is -1 to -1, the caret given beside.
void TEdit::selectionMovedNotice() {
    if (!QAccessible::isActive())
        return;
    const bool selected = hasSelectedText();
    QAccessibleTextSelectionEvent event(this, selected ? int(selectionStart()) : -1,
                                        selected ? int(selectionEnd()) : -1);
    event.setCursorPosition(int(cursor_));
    QAccessible::updateAccessibility(&event);
}

void TEdit::replace(qsizetype start, qsizetype length, const QString& inserted) {
    start = std::clamp<qsizetype>(start, 0, text_.size());
    length = std::clamp<qsizetype>(length, 0, text_.size() - start);
    edit(start, length, inserted, EditKind::Other);
}

void TEdit::edit(qsizetype start, qsizetype length, const QString& inserted, EditKind kind) {
    if (length == 0 && inserted.isEmpty()) {
        moveCursor(start, false);
        return;
    }
    undo_.changed(start, changeText(start, length, inserted), inserted.size(), kind);
}

// The text changes as the user changed it; the caret ends after what went in. Returns what was
// removed. A long text is neither copied nor moved for it beyond what the change takes: the
// whole text replaced hands its buffer over.
QString TEdit::changeText(qsizetype start, qsizetype length, const QString& inserted) {
    const bool accessible = QAccessible::isActive();
    const bool hadSelection = hasSelectedText();
    QString removed;
    if (start == 0 && length == text_.size()) {
        removed = std::exchange(text_, inserted);
    } else {
        removed = text_.mid(start, length);
        text_.replace(start, length, inserted);
    }
    view_.textChanged(start, length, inserted.size());
    cursor_ = anchor_ = start + inserted.size();
    if (accessible) {
        if (length > 0 && !inserted.isEmpty()) {
            QAccessibleTextUpdateEvent event(this, int(start), removed, inserted);
            QAccessible::updateAccessibility(&event);
        } else if (length > 0) {
            QAccessibleTextRemoveEvent event(this, int(start), removed);
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleTextInsertEvent event(this, int(start), inserted);
            QAccessible::updateAccessibility(&event);
        }
        QAccessibleTextCursorEvent moved(this, int(cursor_));
        QAccessible::updateAccessibility(&moved);
    }
    if (hadSelection)
        selectionMovedNotice();
    emit textChanged(text_);
    restartBlink();
    updateMicroFocus();
    update();
    return removed;
}

void TEdit::deleteSelectionOr(qsizetype from, qsizetype to, EditKind kind) {
    if (hasSelectedText())
        edit(selectionStart(), selectionLength(), {}, EditKind::Other);
    else if (from < to)
        edit(from, to - from, {}, kind);
}

// Ctrl+Backspace and Ctrl+Delete, as in Qt's line edit: the caret goes a word to `to`, the
// selection's other end staying, and what is then selected goes. Where nothing is then selected
// nothing goes (the line edit would delete the character after the caret instead).
void TEdit::deleteWord(qsizetype to, EditKind kind) {
    const EditKind run = hasSelectedText() ? EditKind::Other : kind;
    select(anchor_, to);
    if (hasSelectedText())
        edit(selectionStart(), selectionLength(), {}, run);
}

void TEdit::copy(QClipboard::Mode mode) const {
    if (hasSelectedText())
        QGuiApplication::clipboard()->setText(selectedText(), mode);
}

void TEdit::cut() {
    if (!hasSelectedText())
        return;
    copy();
    edit(selectionStart(), selectionLength(), {}, EditKind::Other);
}

void TEdit::paste(QClipboard::Mode mode) {
    const QString line = first_line(QGuiApplication::clipboard()->text(mode));
    if (!line.isEmpty() || hasSelectedText())
        edit(selectionStart(), selectionLength(), line, EditKind::Other);
}

void TEdit::undo() {
    if (!undo_.canUndo())
        return;
    const TextReplacement back = undo_.undo(text_);
    changeText(back.start, back.removed, back.inserted);
    // What came back is selected, or the caret stands where text went.
    setSelection(back.start, back.inserted.size());
}

bool TEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // The box's own keys are not taken by shortcuts elsewhere in the window.
        auto* key = static_cast<QKeyEvent*>(event);
        for (QKeySequence::StandardKey standard :
             {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Copy, QKeySequence::Paste,
              QKeySequence::Cut, QKeySequence::SelectAll, QKeySequence::Delete,
              QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
              QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine,
              QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord,
              QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord,
              QKeySequence::MoveToStartOfLine, QKeySequence::MoveToEndOfLine,
              QKeySequence::SelectStartOfLine, QKeySequence::SelectEndOfLine}) {
            if (key->matches(standard)) {
                key->accept();
                return true;
            }
        }
        if (types_characters(*key)) {
            key->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void TEdit::keyPressEvent(QKeyEvent* event) {
    if (handleKey(*event)) {
        // What the keys selected is offered to X11's selection too, as a mouse selection is.
        if (QGuiApplication::clipboard()->supportsSelection())
            copy(QClipboard::Selection);
        restartBlink(); // after every key the box takes, as in Qt's line edit
        event->accept();
    } else {
        event->ignore(); // Enter, Escape and the rest go on to the form, which presses nothing
    }
}

bool TEdit::handleKey(QKeyEvent& event) {
    layOut(); // for the text's direction
    const bool rtl = view_.direction() == Qt::RightToLeft;
    const int ahead = rtl ? -1 : 1; // the Right arrow goes ahead in the text
    const auto step = [&](int by, bool mark) {
        moveCursor(by > 0 ? next_character(text_, cursor_) : previous_character(text_, cursor_),
                   mark);
    };
    const auto word = [&](int by, bool mark) {
        moveCursor(by > 0 ? next_word(text_, cursor_) : previous_word(text_, cursor_), mark);
    };
    if (event.key() == Qt::Key_Enter || event.key() == Qt::Key_Return)
        return false;
    if (event.matches(QKeySequence::Undo))
        undo();
    else if (event.matches(QKeySequence::Redo))
        ; // a second Undo is the redo
    else if (event.matches(QKeySequence::SelectAll))
        selectAll();
    else if (event.matches(QKeySequence::Copy))
        copy();
    else if (event.matches(QKeySequence::MoveToStartOfLine) ||
             event.matches(QKeySequence::MoveToStartOfBlock))
        home(false);
    else if (event.matches(QKeySequence::MoveToEndOfLine) ||
             event.matches(QKeySequence::MoveToEndOfBlock))
        end(false);
    else if (event.matches(QKeySequence::SelectStartOfLine) ||
             event.matches(QKeySequence::SelectStartOfBlock))
        home(true);
    else if (event.matches(QKeySequence::SelectEndOfLine) ||
             event.matches(QKeySequence::SelectEndOfBlock))
        end(true);
    // Over a selection the arrows go to its end and its start in the text, whatever the
    // direction, as in Qt's line edit.
    else if (event.matches(QKeySequence::MoveToNextChar))
        hasSelectedText() ? moveCursor(selectionEnd(), false) : step(ahead, false);
    else if (event.matches(QKeySequence::MoveToPreviousChar))
        hasSelectedText() ? moveCursor(selectionStart(), false) : step(-ahead, false);
    else if (event.matches(QKeySequence::SelectNextChar))
        step(ahead, true);
    else if (event.matches(QKeySequence::SelectPreviousChar))
        step(-ahead, true);
    else if (event.matches(QKeySequence::MoveToNextWord))
        word(ahead, false);
    else if (event.matches(QKeySequence::MoveToPreviousWord))
        word(-ahead, false);
    else if (event.matches(QKeySequence::SelectNextWord))
        word(ahead, true);
    else if (event.matches(QKeySequence::SelectPreviousWord))
        word(-ahead, true);
    else
        return handleEditingKey(event);
    return true;
}

// The keys that change the text.
bool TEdit::handleEditingKey(QKeyEvent& event) {
    // Backspace and Delete with nothing selected continue a run of deletions.
    const EditKind deleting = edit_kind(event, false);
    if (event.matches(QKeySequence::Paste)) {
        // Ctrl+Shift+Insert pastes X11's selection, where it is a binding of Paste at all.
        const bool selection = event.key() == Qt::Key_Insert &&
                               event.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
        paste(selection ? QClipboard::Selection : QClipboard::Clipboard);
    } else if (event.matches(QKeySequence::Cut)) {
        cut();
    } else if (event.matches(QKeySequence::DeleteEndOfLine)) {
        setSelection(cursor_, text_.size() - cursor_);
        copy();
        deleteSelectionOr(0, 0, EditKind::Other);
    } else if (event.matches(QKeySequence::DeleteCompleteLine)) {
        selectAll();
        copy();
        deleteSelectionOr(0, 0, EditKind::Other);
    } else if (event.matches(QKeySequence::Delete)) {
        deleteSelectionOr(cursor_, next_character(text_, cursor_), deleting);
    } else if (event.matches(QKeySequence::DeleteEndOfWord)) {
        deleteWord(next_word(text_, cursor_), deleting);
    } else if (event.matches(QKeySequence::DeleteStartOfWord) ||
               (event.key() == Qt::Key_Backspace && event.modifiers() & Qt::ControlModifier)) {
        deleteWord(previous_word(text_, cursor_), deleting);
    } else if (event.key() == Qt::Key_Backspace) {
        // One code point back, as Qt's line edit deletes: an accent typed last goes alone.
        qsizetype from = cursor_ - 1;
        if (from > 0 && text_[from].isLowSurrogate() && text_[from - 1].isHighSurrogate())
            --from;
        deleteSelectionOr(std::max<qsizetype>(0, from), cursor_, deleting);
    } else {
        // Characters typed; with Ctrl, Alt or Meta held a key is a command, whatever text it
        // carries (Ctrl+B types no "b").
        if (!types_characters(event))
            return false;
        edit(selectionStart(), selectionLength(), event.text(), EditKind::Typing);
    }
    return true;
}

void TEdit::inputMethodEvent(QInputMethodEvent* event) {
    const bool input = !event->commitString().isEmpty() || event->preeditString() != preedit_ ||
                       event->replacementLength() > 0;
    const bool replaces = event->replacementLength() > 0 || event->replacementStart() != 0;
    if (input && hasSelectedText() && !replaces) {
        // What is committed takes the selection's place, as one change as typing does.
        edit(selectionStart(), selectionLength(), event->commitString(), EditKind::Typing);
    } else {
        if (input && hasSelectedText())
            edit(selectionStart(), selectionLength(), {}, EditKind::Other);
        const qsizetype start =
            std::clamp<qsizetype>(cursor_ + event->replacementStart(), 0, text_.size());
        const qsizetype length =
            std::clamp<qsizetype>(event->replacementLength(), 0, text_.size() - start);
        if (length > 0 || !event->commitString().isEmpty())
            edit(start, length, event->commitString(), EditKind::Typing);
    }
    preedit_ = event->preeditString();
    preeditFormats_.clear();
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format =
                qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.isValid())
                preeditFormats_ << QTextLayout::FormatRange{attribute.start, attribute.length,
                                                            format};
        } else if (attribute.type == QInputMethodEvent::Cursor) {
            preeditCaret_ = attribute.start;
            preeditCaretShown_ = attribute.length != 0;
        } else if (attribute.type == QInputMethodEvent::Selection) {
            setSelection(attribute.start, attribute.length);
        }
    }
    if (preedit_.isEmpty())
        preeditCaret_ = 0, preeditCaretShown_ = true;
    updateMicroFocus();
    update();
}

QVariant TEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    // Input methods read the text around the caret; a few hundred characters either side of it
    // is plenty, where the whole of a long text would be copied at every key. The selection's
    // other end, where it lies further, is told at the edge of what is told.
    constexpr qsizetype around = 256;
    const qsizetype from = std::max<qsizetype>(0, cursor_ - around);
    const qsizetype to = std::min(text_.size(), cursor_ + around);
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return cursorRect();
    case Qt::ImAnchorRectangle: {
        layOut();
        const QRect line = lineRect();
        const int x = line.x() + qRound(view_.cursorX(anchor_));
        return QRect(x, line.y(), 1, line.height());
    }
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return int(cursor_ - from);
    case Qt::ImAnchorPosition:
        return int(std::clamp(anchor_, from, to) - from);
    case Qt::ImSurroundingText:
        return text_.mid(from, to - from);
    case Qt::ImCurrentSelection: {
        const qsizetype start = std::clamp(selectionStart(), from, to);
        return text_.mid(start, std::clamp(selectionEnd(), from, to) - start);
    }
    case Qt::ImTextBeforeCursor:
        return text_.mid(from, cursor_ - from);
    case Qt::ImTextAfterCursor:
        return text_.mid(cursor_, to - cursor_);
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

void TEdit::layOut() const {
    view_.follow(text_, cursor_, preedit_, preeditCaret_, preeditFormats_, lineRect().width());
}

void TEdit::paintEvent(QPaintEvent*) {
    layOut();
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect inside = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    painter.setClipRect(inside);
    const QRect line = lineRect();
    // The baseline stays put whatever scripts the text holds.
    const int top = line.y() - (qRound(view_.ascent()) - fontMetrics().ascent());
    painter.setPen(palette().text().color());
    const bool caret = caretShown_ && preeditCaretShown_;
    view_.draw(&painter, line.x(), top, inside, selectionStart(), selectionEnd(),
               caret ? cursor_ : -1, style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel),
               palette());
}

QRect TEdit::cursorRect() const {
    const auto [x, width] = caretPlace(); // lays the text out first
    const QRect line = lineRect();
    return QRect(x - width, line.y(), 2 * width + 1, line.height());
}

// What a blink of the caret repaints: the caret with the flag that marks a right-to-left run,
// as wide as Qt's line edit repaints it.
QRect TEdit::caretStrip() const {
    const auto [x, width] = caretPlace(); // lays the text out first
    const QRect line = lineRect();
    return QRect(x - 5, line.y(), width + 10, line.height() + 1);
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
    moveCursor(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void TEdit::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_ && event->buttons() & Qt::LeftButton)
        moveCursor(positionAt(event->position().toPoint()), true);
}

void TEdit::mouseReleaseEvent(QMouseEvent* event) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::LeftButton) {
        pressed_ = false;
        if (clipboard->supportsSelection())
            copy(QClipboard::Selection);
    } else if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
        // X11's middle-click paste, of the first line as any paste here.
        moveCursor(positionAt(event->position().toPoint()), false);
        paste(QClipboard::Selection);
    }
}

void TEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const auto [start, end] = word_at(text_, positionAt(event->position().toPoint()));
    setSelection(start, end - start);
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
    connect(remove, &QAction::triggered, this,
            [this] { deleteSelectionOr(0, 0, EditKind::Other); });
    menu->addSeparator();
    QAction* all = add_entry(menu, "Select All", QKeySequence::SelectAll, "edit-select-all");
    all->setEnabled(!text_.isEmpty() && selectionLength() != text_.size());
    connect(all, &QAction::triggered, this, &TEdit::selectAll);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
