#include "platform/widgets/memo.h"

#include "platform/rules/undo_keys.h"
#include "platform/widgets/undo_menu.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>

#include <utility>

namespace perfect {

namespace {

// Pixels between the text and the control's left and right edges, as few as the system's edit
// control leaves; none above and below, where Qt's default margin of 4 made the panel's lines a
// few pixels too high for it, so that it scrolled.
constexpr int text_inset = 2;

} // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    document()->setDocumentMargin(0);
    setViewportMargins(text_inset, 0, text_inset, 0);
    // The inset strips take the text's background, as the rest of the box does.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    // The document keeps no history (so that it also drops replaced text); the one level is ours.
    document()->setUndoRedoEnabled(false);
    connect(document(), &QTextDocument::contentsChanged, this, &TMemo::contentsChanged);
}

// Qt marks the document unmodified after setting its text, but silently when it was so already,
// so that flag cannot tell the program's text from the user's.
void TMemo::setPlainText(const QString& text) {
    {
        const QScopedValueRollback changing(changing_, true);
        QPlainTextEdit::setPlainText(text);
    }
    programSet();
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Undo) && !isReadOnly())
        return undoLastChange();
    EditKind kind = edit_kind(*event, true);
    if (kind == EditKind::Deleting && textCursor().hasSelection())
        kind = EditKind::Other; // the selection goes, as one change
    const QScopedValueRollback editing(editing_, kind);
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu(event->pos());
    offer_one_level_undo(menu, undo_.canUndo(), [this] { undoLastChange(); });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// Qt 6.4's paste into a QPlainTextEdit (seen in 6.4.2, as Debian 12 ships it) compares the data's
// first format with text/markdown without asking whether it has any, and crashes on data with none:
// what X11 gives for a clipboard or selection that no program owns, or whose owner does not answer
// in time. So the data is read once here, just what Qt's paste reads (the first format when it is
// Markdown, and the text), and Qt's paste is handed that copy: it pastes the same, and an owner
// that goes away between two reads cannot empty the data under it.
void TMemo::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr)
        return;
    const QStringList formats = source->formats();
    if (formats.isEmpty())
        return;
    QMimeData copy;
    const QString markdown = QStringLiteral("text/markdown");
    if (formats.first() == markdown)
        copy.setData(markdown, source->data(markdown));
    if (const QString text = source->text(); !text.isNull())
        copy.setText(text);
    if (!copy.formats().isEmpty())
        QPlainTextEdit::insertFromMimeData(&copy);
}

// Raw text keeps one character per document position (paragraph breaks as U+2029), so that a
// replacement worked out on it applies to the document as it is.
void TMemo::contentsChanged() {
    if (changing_)
        return;
    QString now = document()->toRawText();
    const TextReplacement change = text_replacement(raw_, now);
    undo_.changed(change.start, raw_.mid(change.start, change.removed), change.inserted.size(),
                  editing_);
    raw_ = std::move(now);
}

void TMemo::programSet() {
    undo_.reset();
    raw_ = document()->toRawText();
}

void TMemo::undoLastChange() {
    if (!undo_.canUndo())
        return;
    const TextReplacement back = undo_.undo(raw_);
    QTextCursor cursor(document());
    cursor.setPosition(int(back.start));
    cursor.setPosition(int(back.start + back.removed), QTextCursor::KeepAnchor);
    {
        const QScopedValueRollback changing(changing_, true);
        cursor.insertText(back.inserted);
    }
    raw_ = document()->toRawText();
    // What came back is selected, or the caret stands where text went.
    cursor.setPosition(int(back.start));
    cursor.setPosition(int(back.start + back.inserted.size()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QStringList TMemo::lines() const {
    QStringList result = toPlainText().split(u'\n');
    if (result.back().isEmpty())
        result.removeLast(); // the break ends a line, starts none
    return result;
}

void TMemo::setLines(const QStringList& lines) {
    clear();
    for (const QString& line : lines)
        insertAtEnd(line + u'\n');
    moveCursor(QTextCursor::Start);
}

void TMemo::appendLine(const QString& line) {
    // The last block is the text after the last paragraph break: empty when the text ends one.
    // Shift+Enter ends a line inside it (U+2028), which ends a line all the same.
    const QString last = document()->lastBlock().text();
    if (last.isEmpty() || last.endsWith(QChar::LineSeparator))
        insertAtEnd(line + u'\n');
    else
        insertAtEnd(u'\n' + line);
}

void TMemo::insertAtEnd(const QString& text) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    {
        const QScopedValueRollback changing(changing_, true);
        cursor.insertText(text);
    }
    programSet();
    setTextCursor(cursor);
}

} // namespace perfect
