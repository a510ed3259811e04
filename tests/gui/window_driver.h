// Helpers for tests that drive the program's window in their own process: error boxes recorded
// and closed as they appear, and actions run from inside a search run's yield.
#pragma once

#include <QImage>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QRect>
#include <QString>
#include <QTimer>

#include <functional>

// What an error box showed before the test pressed its OK button.
struct ShownBox {
    QString caption;
    QString text; // as it reads: without the marks that isolate the user's text for layout
    QImage drawn; // the text's pixels
    QMessageBox::Icon icon;
    QList<QAbstractButton*>::size_type buttons;
    QRect frame;
    bool formBlocked;
};

// Back to the start: an empty limit box and list, and the label reading "Label1".
void clearForm1();
// Shows the window and makes it the active one, unless it is already; whether it became so.
[[nodiscard]] bool activateForm1();

// Runs `action`; every error box it opens is recorded, once laid out on the screen, and closed
// with a click on OK.
QList<ShownBox> closingErrorBoxes(const std::function<void()>& action);

// Calls `action` once, from inside a yield, as soon as `ready` holds.
class DuringRun : public QObject {
public:
    DuringRun(std::function<bool()> ready, std::function<void()> action);

private:
    std::function<bool()> ready_;
    std::function<void()> action_;
    QTimer timer_;
};
