// A single-line text box with no length limit of its own, whose whole text is selected when it
// takes the focus other than by a mouse click. Enter and Escape in it press nothing. It keeps one
// level of undo, as the system's edit control does (see OneLevelUndo). Its text, caret, selection
// and undo are its LineControl's; it keeps the events, the drawing, the caret's blink and the menu.
//
// It is a control of its own rather than Qt's line edit, which lays out, shapes and draws its
// whole line at every change and every blink of the caret: a box holding megabytes would take
// seconds a key. This one lays out only the stretch of text around what is shown (LineView), so
// that the cost of a key does not grow with the text beyond copying it.
#pragma once

#include "platform/widgets/edit/line_control.h"
#include "platform/widgets/edit/line_view.h"

#include <QBasicTimer>
#include <QClipboard>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <utility>

class QStyleOptionFrame;

namespace perfect {

class TEdit : public QWidget, private LineControl::Host {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr);

    QString text() const { return line_.text(); }
    // The program's own text: nothing to undo, the caret after it, nothing selected.
    void setText(const QString& text);
    void clear() { setText({}); }

    qsizetype cursorPosition() const { return line_.cursor(); }
    void setCursorPosition(qsizetype position) { line_.moveCursor(position, false); }
    bool hasSelectedText() const { return line_.hasSelectedText(); }
    QString selectedText() const { return line_.selectedText(); }
    qsizetype selectionStart() const { return line_.selectionStart(); }
    qsizetype selectionEnd() const { return line_.selectionEnd(); }
    qsizetype selectionLength() const { return line_.selectionLength(); }
    // Selects from `start` to `start + length`, the caret at the latter (so that a negative
    // length leaves it at the selection's start, as Qt's line edit has it).
    void setSelection(qsizetype start, qsizetype length) { line_.setSelection(start, length); }
    void selectAll() { line_.selectAll(); }
    void deselect() { line_.deselect(); }
    void home(bool mark) { line_.moveCursor(0, mark); }
    void end(bool mark) { line_.moveCursor(line_.text().size(), mark); }

    // The user's edits, as the keys and the menu make them (and assistive technology, which
    // edits as the user does).
    void replace(qsizetype start, qsizetype length, const QString& inserted) {
        line_.replace(start, length, inserted);
    }
    void copy(QClipboard::Mode mode = QClipboard::Clipboard) const { line_.copy(mode); }
    void cut() { line_.cut(); }
    void paste(QClipboard::Mode mode = QClipboard::Clipboard) { line_.paste(mode); }
    void undo() { line_.undo(); }
    bool canUndo() const { return line_.canUndo(); }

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
    // The line's host: the platform's clipboards and input method, and the notices of its
    // changes, which become the view's bookkeeping, repaints and accessibility events.
    QString clipboardText(QClipboard::Mode mode) const override;
    void setClipboardText(const QString& text, QClipboard::Mode mode) override;
    void commitPreedit() override;
    void notice(const EditNotice& notice) override;
    void accessibilityNotice(const EditNotice& notice);
    void initStyleOption(QStyleOptionFrame* option) const;
    QRect lineRect() const; // where the line's text goes, in this widget's coordinates
    // The view follows the text and the caret; a short text scrolls only when `painting`.
    void layOut(bool painting = false) const;
    QRect caretStrip() const; // what a blink repaints
    int lineTop() const;      // where the laid-out line's top is drawn, the text laid out
    // The caret's x in the box and its width, the text laid out first.
    std::pair<int, int> caretPlace() const;
    void restartBlink();
    void stopBlink();

    LineControl line_{*this};
    mutable LineView view_; // laid out when first needed after a change
    QBasicTimer blink_;
    bool caretShown_ = false;
    QBasicTimer tripleClick_; // a press soon after a double click selects all
    QPoint tripleClickAt_;
    bool pressed_ = false; // the left button went down in the box and is held
};

} // namespace perfect
