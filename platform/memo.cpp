#include "platform/memo.h"

#include <QTextBlock>
#include <QTextCursor>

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
    cursor.insertText(text);
    setTextCursor(cursor);
}
