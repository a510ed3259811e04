// A multi-line text box. Its look and manners (border, colours, read-only, wrapping, scroll bars,
// Tab leaving it) come from the layout; the class adds the line-wise filling the layout uses and
// appending a line. It keeps one level of undo, as the system's edit control does (see
// OneLevelUndo); the program's own changes (clearing, filling, appending) leave nothing to undo.
#pragma once

#include "platform/rules/one_level_undo.h"

#include <QPlainTextEdit>
#include <QStringList>

namespace perfect {

class TMemo : public QPlainTextEdit {
    Q_OBJECT
    // The layout's initial text, one entry per line.
    Q_PROPERTY(QStringList lines READ lines WRITE setLines)

public:
    explicit TMemo(QWidget* parent = nullptr);

    // The program's own text: it leaves nothing to undo, as the system's control has nothing to
    // undo once its text is set. (QPlainTextEdit's own are not virtual; these hide them.)
    void clear() { setPlainText({}); }
    void setPlainText(const QString& text);

    QStringList lines() const;
    // Replaces the text by `lines`, each followed by a line break, as appending them one by one
    // to an empty memo gives; the caret goes back to the start.
    void setLines(const QStringList& lines);

    // Makes `line` the new last line, the caret behind it: on an empty text, or one that ends
    // with a line break (Enter's, or Shift+Enter's U+2028), `line` and a line break are written at
    // the end; after a line holding text (typed by the user), a line break and then `line`.
    //   "" + "6" -> "6\n", "6\n" + "28" -> "6\n28\n", "typed" + "6" -> "typed\n6"
    void appendLine(const QString& line);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Every paste and drop comes through here: Ctrl+V, Shift+Insert, the menu, the middle button.
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Writes `text` at the very end and leaves the caret behind it.
    void insertAtEnd(const QString& text);
    void contentsChanged();
    void undoLastChange();
    void programSet(); // the text now is the program's: nothing to undo

    OneLevelUndo undo_;
    QString raw_; // the text as last seen, which a change is worked out against
    EditKind editing_ = EditKind::Other; // what the key being handled does to the text
    bool changing_ = false;              // the text is being changed here
};

} // namespace perfect
