// A single-line text box with no length limit of its own, whose whole text is selected when it
// takes the focus other than by a mouse click. Enter and Escape in it press nothing. It keeps one
// level of undo, as the system's edit control does (see OneLevelUndo).
//
// It is a control of its own rather than Qt's line edit, which lays out, shapes and draws its
// whole line at every change and every blink of the caret: a box holding megabytes would take
// seconds a key. This one lays out only the stretch of text around what is shown (LineView), so
// that the cost of a key does not grow with the text beyond copying it.
#pragma once

#include "platform/rules/one_level_undo.h"
#include "platform/widgets/edit/line_view.h"

#include <QBasicTimer>
#include <QClipboard>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <utility>

class QStyleOptionFrame;

class TEdit : public QWidget {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr);

    QString text() const { return text_; }
    // The program's own text: nothing to undo, the caret after it, nothing selected.
    void setText(const QString& text);
    void clear() { setText({}); }

    qsizetype cursorPosition() const { return cursor_; }
    void setCursorPosition(qsizetype position) { moveCursor(position, false); }
    bool hasSelectedText() const { return anchor_ != cursor_; }
    QString selectedText() const;
    qsizetype selectionStart() const { return qMin(anchor_, cursor_); }
    qsizetype selectionEnd() const { return qMax(anchor_, cursor_); }
    qsizetype selectionLength() const { return selectionEnd() - selectionStart(); }
    // Selects from `start` to `start + length`, the caret at the latter (so that a negative
    // length leaves it at the selection's start, as Qt's line edit has it).
    void setSelection(qsizetype start, qsizetype length);
    void selectAll();
    void deselect() { moveCursor(cursor_, false); }
    void home(bool mark) { moveCursor(0, mark); }
    void end(bool mark) { moveCursor(text_.size(), mark); }

    // The user's edits, as the keys and the menu make them (and assistive technology, which
    // edits as the user does).
    void replace(qsizetype start, qsizetype length, const QString& inserted);
    void copy(QClipboard::Mode mode = QClipboard::Clipboard) const;
    void cut();
    void paste(QClipboard::Mode mode = QClipboard::Clipboard);
    void undo();
    bool canUndo() const { return undo_.canUndo(); }

    // Where the character at `position` is drawn, in this widget's coordinates; empty where it
    // lies outside the stretch of text laid out.
    QRect characterRect(qsizetype position) const;
    // The caret's place between characters nearest to `point`, in this widget's coordinates.
    qsizetype positionAt(QPoint point) const;
    QRect cursorRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void textChanged(const QString& text);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // Whether the key was one of the box's own; unknown keys go on to the form.
    bool handleKey(QKeyEvent& event);
    bool handleEditingKey(QKeyEvent& event);
    // The one change of a user's edit: `length` characters at `start` become `inserted`, the
    // caret after them.
    void edit(qsizetype start, qsizetype length, const QString& inserted, EditKind kind);
    QString changeText(qsizetype start, qsizetype length, const QString& inserted);
    void deleteSelectionOr(qsizetype from, qsizetype to, EditKind kind);
    void deleteWord(qsizetype to, EditKind kind);
    void moveCursor(qsizetype position, bool mark);
    void commitPreedit();
    void select(qsizetype anchor, qsizetype cursor);
    void selectionMovedNotice();
    void initStyleOption(QStyleOptionFrame* option) const;
    QRect lineRect() const;   // where the line's text goes, in this widget's coordinates
    void layOut() const;      // the view follows the text and the caret
    QRect caretStrip() const; // what a blink repaints
    // The caret's x in the box and its width, the text laid out first.
    std::pair<int, int> caretPlace() const;
    void restartBlink();
    void stopBlink();

    QString text_;
    qsizetype cursor_ = 0;
    qsizetype anchor_ = 0; // the selection's other end; == cursor_ when nothing is selected
    QString preedit_;      // an input method's text being composed at the caret
    QList<QTextLayout::FormatRange> preeditFormats_;
    qsizetype preeditCaret_ = 0;
    bool preeditCaretShown_ = true;
    mutable LineView view_; // laid out when first needed after a change
    OneLevelUndo undo_;
    QBasicTimer blink_;
    bool caretShown_ = false;
    QBasicTimer tripleClick_; // a press soon after a double click selects all
    QPoint tripleClickAt_;
    bool pressed_ = false; // the left button went down in the box and is held
};
