/*
 * Presents a TEdit to assistive technology as an editable text, translating Qt's int offsets and
 * screen coordinates to the box's positions and its own coordinates. Nothing is stored here: each
 * answer is read from the box, and each change goes through the box's public methods, so its
 * caret, selection and undo stay in its own keeping. Offsets from outside are clamped to the text
 * before they reach the box's editing and selection methods. Queries for the text before, at or
 * after an offset share one path, which cuts out a short stretch when characters are asked for.
 */
#include "platform/widgets/edit/edit_accessible.h"

#include "platform/rules/accessible_text.h"
#include "platform/widgets/edit/edit.h"

#include <utility>

namespace perfect {

namespace {

QAccessibleInterface* edit_accessible(const QString& className, QObject* object) {
    if (className != QLatin1String(TEdit::staticMetaObject.className()))
        return nullptr;
    auto* edit = qobject_cast<TEdit*>(object);
    return edit ? new EditAccessible(edit) : nullptr;
}

} // namespace

// Each TEdit's constructor calls this, so the static flag keeps the work to the first call.
void install_edit_accessible() {
    static const bool installed = [] {
        QAccessible::installFactory(edit_accessible);
        return true;
    }();
    Q_UNUSED(installed);
}

EditAccessible::EditAccessible(TEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {
    // Lets Qt report the objects connected to this signal as controlled by the box.
    addControllingSignal(QStringLiteral("textChanged(QString)"));
}

TEdit* EditAccessible::edit() const {
    return static_cast<TEdit*>(widget());
}

// For a text of 5 characters, -3 becomes 0 and 9 becomes 5; 5 itself is allowed, being the place
// after the last character.
qsizetype EditAccessible::bounded(qsizetype offset) const {
    return qBound<qsizetype>(0, offset, edit()->text().size());
}

// An end of -1 means the end of the text. Any other end is held between `start` and the size, so
// that the length is never negative: with 5 characters, start 3 and end 1 give 3, an empty
// stretch. `start` must already be bounded, since qBound needs its lower limit no greater than its
// upper.
qsizetype EditAccessible::boundedEnd(qsizetype start, qsizetype end) const {
    const qsizetype size = edit()->text().size();
    return end == -1 ? size : qBound(start, end, size);
}

QString EditAccessible::text(QAccessible::Text type) const {
    const QString value = type == QAccessible::Value ? edit()->text() : QString();
    return value.isEmpty() ? QAccessibleWidget::text(type) : value;
}

void EditAccessible::setText(QAccessible::Text type, const QString& text) {
    // Replaces the whole text as a user's edit, not by TEdit::setText, which is for the program's
    // own text. The call is virtual, so a subclass that restricts replaceText restricts this too.
    if (type == QAccessible::Value)
        replaceText(0, -1, text);
    else
        QAccessibleWidget::setText(type, text);
}

QAccessible::State EditAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.selectableText = true;
    return state;
}

void* EditAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The result is a void pointer, so the cast to the exact interface must be made here: each
    // base class may sit at a different address within the object.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

// With nothing selected, the selection is the empty stretch at the caret, as AT-SPI reads Qt's
// own line edit.
void EditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // The box has at most one selection, so any index but 0 gets the zeros set above.
    if (selectionIndex != 0)
        return;
    *startOffset = as_offset(edit()->selectionStart());
    *endOffset = as_offset(edit()->selectionEnd());
}

int EditAccessible::selectionCount() const {
    return edit()->hasSelectedText() ? 1 : 0;
}

void EditAccessible::addSelection(int startOffset, int endOffset) {
    // There is no second selection to add: the new one takes the place of the old.
    setSelection(0, startOffset, endOffset);
}

void EditAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        edit()->deselect();
}

void EditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    const qsizetype start = bounded(startOffset);
    // A reversed pair gives a negative length, which leaves the caret at the lower end: 4 and 1
    // select from 1 to 4 with the caret at 1.
    edit()->setSelection(start, bounded(endOffset) - start);
}

int EditAccessible::cursorPosition() const {
    return as_offset(edit()->cursorPosition());
}

void EditAccessible::setCursorPosition(int position) {
    edit()->setCursorPosition(bounded(position));
}

QString EditAccessible::text(int startOffset, int endOffset) const {
    const qsizetype start = bounded(startOffset);
    const qsizetype end = bounded(endOffset);
    return start < end ? edit()->text().mid(start, end - start) : QString();
}

// Qt's own answers segment the whole text at every call (some 90 ms for 16 MiB), too slow for a
// screen reader that reads the character at the caret at every move: characters are found in a
// stretch around the offset instead, with the same answers.
QString EditAccessible::textNear(BoundaryQuery query, int offset,
                                 QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                 int* endOffset) const {
    // -2 stands for the caret. It is resolved here because the query below runs on a bare string,
    // which has no caret.
    if (offset == -2)
        offset = cursorPosition();
    const QString whole = edit()->text();
    // Words, lines and the rest need the whole text, as does an offset out of range; `start` is
    // then 0 and the offset reaches the query unchanged.
    const auto [start, end] =
        boundaryType == QAccessible::CharBoundary && offset >= 0 && offset <= whole.size()
            ? cluster_stretch(whole, offset)
            : std::pair<qsizetype, qsizetype>(0, whole.size());
    const PlainTextAnswers stretch(whole.mid(start, end - start));
    // The query counts from the start of the stretch. If that starts at 1000, offset 1005 is asked
    // as 5, and an answer of 5 to 6 is moved back to 1005 to 1006 below. A negative bound is no
    // position and stays as it is.
    const QString found =
        (stretch.*query)(offset - int(start), boundaryType, startOffset, endOffset);
    for (int* bound : {startOffset, endOffset})
        if (*bound >= 0)
            *bound += int(start);
    return found;
}

QString EditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
    // The pointer names Qt's virtual method but is applied to the stretch in textNear, not to this
    // object, so it does not come back here.
    return textNear(&QAccessibleTextInterface::textBeforeOffset, offset, boundaryType, startOffset,
                    endOffset);
}

QString EditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
    return textNear(&QAccessibleTextInterface::textAfterOffset, offset, boundaryType, startOffset,
                    endOffset);
}

QString EditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                     int* startOffset, int* endOffset) const {
    return textNear(&QAccessibleTextInterface::textAtOffset, offset, boundaryType, startOffset,
                    endOffset);
}

int EditAccessible::characterCount() const {
    return as_offset(edit()->text().size());
}

// Empty for a character outside the stretch of text the box has laid out.
QRect EditAccessible::characterRect(int offset) const {
    // The offset just past the last character is a caret place without a character, so it has no
    // rectangle.
    if (offset < 0 || offset >= edit()->text().size())
        return {};
    const QRect rect = edit()->characterRect(offset);
    return rect.isEmpty() ? QRect() : QRect(edit()->mapToGlobal(rect.topLeft()), rect.size());
}

int EditAccessible::offsetAtPoint(const QPoint& point) const {
    return as_offset(edit()->positionAt(edit()->mapFromGlobal(point)));
}

// Moves the caret to the end and then to the start, so that the view shows as much of the stretch
// as fits, from its start (as Qt's line edit does).
void EditAccessible::scrollToSubstring(int startIndex, int endIndex) {
    edit()->setCursorPosition(bounded(endIndex));
    edit()->setCursorPosition(bounded(startIndex));
}

// Plain text: one run without attributes over the whole text.
QString EditAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void EditAccessible::deleteText(int startOffset, int endOffset) {
    // An end of -1 deletes through to the end of the text, as replaceText reads it.
    replaceText(startOffset, endOffset, {});
}

void EditAccessible::insertText(int offset, const QString& text) {
    // Goes straight to the box and not through replaceText, so a subclass that restricts edits
    // must override both.
    if (!text.isEmpty())
        edit()->replace(bounded(offset), 0, text);
}

void EditAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    const qsizetype start = bounded(startOffset);
    // With "hello", 1 and 3 give length 2, so "el" is replaced. When there is nothing to remove
    // and nothing to insert, the box is left untouched.
    const qsizetype length = boundedEnd(start, endOffset) - start;
    if (length > 0 || !text.isEmpty())
        edit()->replace(start, length, text);
}

} // namespace perfect
