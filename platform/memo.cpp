#include "platform/memo.h"

#include <QTextBlock>
#include <QTextCursor>

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {}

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
    // The last block is the text after the last line break: empty exactly when the text ends one.
    if (document()->lastBlock().text().isEmpty())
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
