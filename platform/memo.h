// A multi-line text box. Its look and manners (border, colours, read-only, wrapping, scroll bars,
// Tab leaving it) come from the layout; the class adds the line-wise filling the layout uses and
// the two steps of appending a line.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

class TMemo : public QPlainTextEdit {
    Q_OBJECT
    // The layout's initial text, one entry per line.
    Q_PROPERTY(QStringList lines READ lines WRITE setLines)

public:
    explicit TMemo(QWidget* parent = nullptr);

    QStringList lines() const;
    // Replaces the text by `lines`, each followed by a line break, as appending them one by one
    // to an empty memo gives; the caret goes back to the start.
    void setLines(const QStringList& lines);

    // The text after the last line break: empty exactly when the whole text is empty or ends with
    // a line break, which is all that appending a line needs to know.
    QString lastLine() const;
    // Writes `text` at the very end and leaves the caret behind it.
    void insertAtEnd(const QString& text);
};
