// A single-line text box with no length limit of its own, whose whole text is selected when it
// takes the focus other than by a mouse click. Enter and Escape in it press nothing.
#pragma once

#include <QLineEdit>

class TEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
};
