// A single-line text box with no length limit of its own, whose whole text is selected when it
// takes the focus other than by a mouse click. Enter and Escape in it press nothing. It keeps one
// level of undo, as the system's edit control does (see OneLevelUndo).
#pragma once

#include "platform/one_level_undo.h"

#include <QLineEdit>

#include <functional>

class QMenu;

class TEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool replacesText(const QKeyEvent& event);
    // Has the menu's entry for `entry` call `ours` instead of Qt's own.
    void rewire(QMenu* menu, QKeySequence::StandardKey entry, const std::function<void()>& ours);
    void cutSelection();
    void replaceSelection(const QString& inserted, bool typed = false);
    void edited(const QString& text);
    void textSet(const QString& text);
    void undoLastChange();
    void forgetQtHistory();
    void updateCaretBlink();

    OneLevelUndo undo_;
    EditKind keyEdit_ = EditKind::Other; // what the key being handled does to the text
    bool editing_ = false;               // between the user's change and its textChanged
    bool settingText_ = false;           // the text is being set here, not by the program
    bool forgetQueued_ = false;
    bool steadyCaret_ = false; // this box stopped the caret's blink
    int blinkTime_ = 0;        // the blink's period before that
};
